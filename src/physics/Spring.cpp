#include "physics/Spring.h"

#include <algorithm>

void Spring::Apply(MassPoint& a, MassPoint& b) const {
    const Vector2 d = a.position - b.position;
    const Vector2 v = a.velocity - b.velocity;
    const float len = length(d);
    if (len == 0.0f) {
        return;
    }
    float f = (len - restLength) * stiffness;
    const float separating = dot(v, d);
    f = (damping * separating) / len + f;
    // Capped only while the ends move apart; pushing and approaching are never capped. Written as a minimum
    // and a select so that it compiles without a jump: the direction changes from step to step, and a
    // mispredicted branch costs more than the whole test.
    const float limited = std::min(f, maxForce);  // maxForce when f > maxForce, else f
    f = separating > 0.0f ? limited : f;
    // normalised(d) * f; the length is the one computed above, so it is not taken again.
    const Vector2 force = (d / len) * f;
    const float m = (a.mass + b.mass) * 0.5f;
    const float r = 1.0f / m;
    a.velocity = a.velocity - force * (b.mass * r);
    b.velocity = b.velocity + force * (a.mass * r);
}

/*
 * Finds a crash-free ride by trying short stretches of controls on one shared bike model. Run
 * settles the bike, saves it as the root node, then in each round rides one segment per action
 * from each kept node; BestPerState thins the survivors and ChooseBeam picks the next beam.
 * Actions sit in a growing history whose entries point to their parents, so a node carries one
 * index instead of its whole ride. The first ride past the finish ends the search, and its chain
 * is walked back into controls per step.
 */
#include "RideSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "physics/BikeModel.h"

namespace {

// The state of a placed model that its steps change. The posture keyframes are rebuilt identically at
// every placement, so only the posture value needs keeping.
struct Snapshot {
    SmoothedControl throttle, lean;
    Wheel rear, front;
    std::array<Spring, BikeModel::kSpringCount> springs;
    std::array<MassPoint, 9> points;
    float posture = 0.5f;
};

// The order matters: BestPerState reads entry 0 as the centre and entries 1 and 2 as the front and
// rear frame points, and Save and Restore match points by index.
std::array<MassPoint*, 9> Points(BikeModel& m) {
    return {&m.centrePoint, &m.frontFramePoint, &m.rearFramePoint, &m.frontAnchor, &m.rearAnchor,
            &m.headPoint,   &m.hipPoint,        &m.footPoint,      &m.handPoint};
}

Snapshot Save(BikeModel& m) {
    Snapshot s;
    s.throttle = m.throttle;
    s.lean = m.lean;
    s.rear = m.rearWheel;
    s.front = m.frontWheel;
    s.springs = m.springs;
    auto p = Points(m);
    for (size_t i = 0; i < p.size(); ++i) {
        s.points[i] = *p[i];
    }
    s.posture = m.posture.value;
    return s;
}

void Restore(BikeModel& m, const Snapshot& s) {
    m.throttle = s.throttle;
    m.lean = s.lean;
    m.rearWheel = s.rear;
    m.frontWheel = s.front;
    m.springs = s.springs;
    auto p = Points(m);
    for (size_t i = 0; i < p.size(); ++i) {
        *p[i] = s.points[i];
    }
    m.posture.value = s.posture;
    // The snapshot needs no crash flag, since Run saves the model only after finding it uncrashed.
    m.crashed = false;
}

// Rows grow downward, so the result is positive while the points are above the ground: ground row
// 200 and head row 170 give 30. The smallest of the four values counts.
float Clearance(BikeModel& m, const TrackColumns& t) {
    float c = 1e9f;
    for (MassPoint* p : {&m.frontFramePoint, &m.rearFramePoint, &m.headPoint, &m.hipPoint}) {
        c = std::min(c, static_cast<float>(t.GroundHeight(p->position.x)) - p->position.y);
    }
    return c;
}

// For each column, the row below which a rider is trapped in a pit whose far wall is a vertical edge too
// high to climb (more than 28 pixels); -1 where there is no such pit.
std::vector<int> PitRims(const TrackColumns& t) {
    const int w = t.ColumnCount();
    std::vector<int> rim(w, -1);
    for (int x = 1; x < w; ++x) {
        const int top = t.columns[x - 1].groundHeight;
        // A larger row lies lower. Ground going from row 100 to 140 opens a pit; a later
        // one-column rise from 140 to 105 closes it, and its columns get the lower rim, max(100,
        // 105) = 105.
        if (t.columns[x].groundHeight - top <= 28) {
            continue;
        }
        for (int e = x + 1; e < w && e < x + 3000; ++e) {
            // The wall test must come before the climb-out test: a one-column rise from 140 to 90
            // also ends above the near rim at 100, yet it is a wall.
            if (t.columns[e - 1].groundHeight - t.columns[e].groundHeight > 28) {
                const int r = std::max(top, t.columns[e].groundHeight);
                std::fill(rim.begin() + x, rim.begin() + e, r);
                break;
            }
            if (t.columns[e].groundHeight <= top) {
                break;  // the pit climbs out by itself
            }
        }
    }
    return rim;
}

// Throttle is the remainder and lean the quotient: action 5 gives 5 % 3 = 2, brake, and 5 / 3 = 1,
// lean forward.
Controls Decode(int action) {
    const int throttle = action % 3, lean = action / 3;
    return {throttle == 1, throttle == 2, lean == 1, lean == 2};
}

struct Node {
    Snapshot state;
    int history = -1;
    float margin = 1e9f;
    double score = 0;
};

struct History {
    int parent;
    int action;
};

// The best ride per coarse state (position, speed, pitch of the frame, posture), in the order of the states.
std::vector<Node> BestPerState(const std::vector<Node>& next) {
    std::map<std::tuple<int, int, int, int>, size_t> best;
    for (size_t i = 0; i < next.size(); ++i) {
        const Snapshot& s = next[i].state;
        const MassPoint& c = s.points[0];
        const float dx = s.points[1].position.x - s.points[2].position.x;
        const float dy = s.points[1].position.y - s.points[2].position.y;
        // Centres at 601 and 605 both fall in position cell 100, so if speed, pitch and posture
        // agree too, only the better-scored ride stays. On a tie the earlier one does.
        const auto key = std::make_tuple(
            static_cast<int>(c.position.x / 6), static_cast<int>(c.velocity.x / 0.7f),
            static_cast<int>(std::floor(std::atan2(dy, dx) / 0.15f)), static_cast<int>(s.posture * 4));
        auto it = best.find(key);
        if (it == best.end() || next[i].score > next[it->second].score) {
            best[key] = i;
        }
    }
    std::vector<Node> kept;
    kept.reserve(best.size());
    for (auto& entry : best) {
        kept.push_back(next[entry.second]);
    }
    return kept;
}

// The beam for the next segment: the best scores first, and no more than an eighth of the beam (at least two)
// of one whole speed.
std::vector<Node> ChooseBeam(std::vector<Node> kept, int beamWidth) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Node& a, const Node& b) { return a.score > b.score; });
    std::map<int, int> perBand;
    std::vector<Node> chosen;
    for (Node& n : kept) {
        const int band = static_cast<int>(std::floor(n.state.points[0].velocity.x));
        // A beam of 160 admits 20 rides with speeds from 3 up to 4, a beam of 8 admits 2. The
        // result can therefore be narrower than beamWidth.
        if (static_cast<int>(chosen.size()) < beamWidth && perBand[band]++ < std::max(2, beamWidth / 8)) {
            chosen.push_back(n);
        }
    }
    return chosen;
}

}  // namespace

SearchResult RideSearch::Run(int beamWidth, int maxSteps) const {
    SearchResult result;
    BikeModel model(track);
    model.tuning = tuning;
    model.ResetModel(track.StartX());
    // SolveMain puts the same number of released steps before the found controls; the replay
    // matches the search only while the two agree.
    for (int i = 0; i < kSettlingSteps; ++i) {
        model.ApplyControls(false, false, false, false);
        model.PhysicsStep();
    }
    if (model.crashed) {
        return result;
    }
    const std::vector<int> rims = PitRims(track);
    auto trapped = [&](const BikeModel& m) {
        const int x = std::clamp(static_cast<int>(m.centrePoint.position.x), 0, track.ColumnCount() - 1);
        // Both wheels must be more than 12 rows below the rim, so a bike with one wheel still on
        // the edge is kept.
        const auto rim = static_cast<float>(rims[x] + 12);
        return rims[x] >= 0 && m.rearWheel.position.y > rim && m.frontWheel.position.y > rim;
    };
    std::vector<History> history;
    auto actionsOf = [&](int h) {
        std::vector<int> actions;
        for (; h >= 0; h = history[h].parent) {
            actions.push_back(history[h].action);
        }
        std::reverse(actions.begin(), actions.end());
        return actions;
    };
    auto emit = [&](const std::vector<int>& actions, int lastSegmentSteps) {
        result.steps.clear();
        for (size_t i = 0; i < actions.size(); ++i) {
            // Only the last action can be cut short: five actions with the finish on the third
            // step of the last give 4 * 6 + 3 = 27 steps.
            const int n = i + 1 == actions.size() ? lastSegmentSteps : kSegment;
            result.steps.insert(result.steps.end(), n, Decode(actions[i]));
        }
    };

    std::vector<Node> nodes{Node{Save(model), -1, 1e9f, 0}};
    for (int steps = 0; steps < maxSteps && !nodes.empty(); steps += kSegment) {
        std::vector<Node> next;
        for (const Node& n : nodes) {
            for (int action = 0; action < 9; ++action) {
                const Controls c = Decode(action);
                Restore(model, n.state);
                ++result.expanded;
                float margin = n.margin;
                int done = 0;
                for (int k = 0; k < kSegment && !model.crashed; ++k) {
                    model.ApplyControls(c.accelerate, c.brake, c.leanForward, c.leanBackward);
                    model.PhysicsStep();
                    margin = std::min(margin, Clearance(model, track));
                    if (!model.crashed && static_cast<int>(model.centrePoint.position.x) > track.FinishX()) {
                        done = k + 1;
                        break;
                    }
                }
                if (model.crashed || trapped(model)) {
                    continue;
                }
                history.push_back({n.history, action});
                if (done > 0) {
                    result.finished = true;
                    result.margin = margin;
                    result.furthest = model.centrePoint.position.x;
                    emit(actionsOf(static_cast<int>(history.size()) - 1), done);
                    return result;
                }
                Node child{Save(model), static_cast<int>(history.size()) - 1, margin, 0};
                // The reward stops growing at 30 pixels of clearance, worth 240 pixels of
                // progress; 10 pixels earn 80. It looks at the end of the segment, while margin
                // keeps the smallest value of the whole ride.
                child.score = model.centrePoint.position.x + 8.0 * std::min(Clearance(model, track), 30.0f);
                next.push_back(child);
            }
        }
        std::vector<Node> chosen = ChooseBeam(BestPerState(next), beamWidth);
        // Here nodes still holds the previous beam, best score first, so this must run before it
        // is replaced.
        if (chosen.empty() && !nodes.empty()) {
            // Nothing survives: keep the furthest ride, for a look at where it went wrong.
            emit(actionsOf(nodes.front().history), kSegment);
        }
        nodes = std::move(chosen);
        for (const Node& n : nodes) {
            result.furthest = std::max(result.furthest, n.state.points[0].position.x);
        }
    }
    return result;
}

// kavrok-ridecheck: looks for a way to ride a track from start to finish without a crash, with the bike
// model itself (no ride rules, sounds or drawing), to tell whether a design can be ridden at all.
//
//   kavrok-ridecheck MASK.png [--gravity G] [--engine T] [--pressure T] [--springs T] [--agility T]
//                    [--cheat] [--beam N] [--controls FILE]
//
// The adjustments are slider values from 0 to 1 (defaults as the game's: engine 0.8, pressures 0, springs 1,
// agility 5/7). --controls writes the action of every 6-step segment (throttle = a % 3: none, on, brake;
// lean = a / 3: none, forward, back), or of the furthest ride when none finishes.
//
// The search is a deterministic beam search over control changes: every 6 steps each kept ride tries the
// nine combinations of throttle (on, off, brake) and lean (forward, none, back); crashed rides are
// dropped, the rest ranked by progress and by how far the crash-sensitive points stay from the ground.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "TrackImage.h"
#include "physics/BikeModel.h"
#include "physics/TrackColumns.h"

namespace {

struct Snapshot {
    SmoothedControl throttle, lean;
    Wheel rear, front;
    std::array<Spring, BikeModel::kSpringCount> springs;
    std::array<MassPoint, 9> points;
    float posture = 0.5f;
    bool crashed = false;
};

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
    s.crashed = m.crashed;
    return s;
}

// The model must have been placed once, so that its posture keyframes point at its own springs.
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
    m.crashed = s.crashed;
}

float Clearance(BikeModel& m, const TrackColumns& t) {
    float c = 1e9f;
    for (MassPoint* p : {&m.frontFramePoint, &m.rearFramePoint, &m.headPoint, &m.hipPoint}) {
        c = std::min(c, static_cast<float>(t.GroundHeight(p->position.x)) - p->position.y);
    }
    return c;
}

struct History {
    int parent;
    int action;
};

struct Node {
    Snapshot state;
    int history = -1;
    float margin = 1e9f;  // smallest clearance so far
    double score = 0;
};

constexpr int kSegment = 6;

// Rows below which a rider is trapped: in a pit whose far wall is too high to climb (a vertical edge of more
// than 28 pixels), falling below the rims means the ride cannot go on. -1 where there is no pit.
std::vector<int> PitRims(const TrackColumns& t) {
    const int w = t.ColumnCount();
    std::vector<int> rim(w, -1);
    for (int x = 1; x < w; ++x) {
        int drop = t.columns[x].groundHeight - t.columns[x - 1].groundHeight;
        if (drop <= 28) {
            continue;
        }
        int top = t.columns[x - 1].groundHeight;
        for (int e = x + 1; e < w && e < x + 2000; ++e) {
            int rise = t.columns[e - 1].groundHeight - t.columns[e].groundHeight;
            if (rise > 28) {
                int r = std::max(top, t.columns[e].groundHeight);
                for (int k = x; k < e; ++k) {
                    rim[k] = r;
                }
                break;
            }
            if (t.columns[e].groundHeight <= top) {
                break;  // the pit climbs out by itself
            }
        }
    }
    return rim;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavrok-ridecheck MASK.png [options]\n");
        return 2;
    }
    float engine = 0.8f, pressure = 0.0f, springsT = 1.0f, agility = 0.71428573f;
    bool cheat = false;
    int beam = 160;
    int maxSteps = 40 * 200;
    std::string controlsFile;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::stof(argv[++i]) : 0.0f; };
        if (a == "--gravity")
            gravity = next();
        else if (a == "--engine")
            engine = next();
        else if (a == "--pressure")
            pressure = next();
        else if (a == "--springs")
            springsT = next();
        else if (a == "--agility")
            agility = next();
        else if (a == "--beam")
            beam = static_cast<int>(next());
        else if (a == "--cheat")
            cheat = true;
        else if (a == "--controls" && i + 1 < argc)
            controlsFile = argv[++i];
    }
    trackgen::Image mask = trackgen::ReadPng(argv[1]);
    std::vector<uint16_t> pixels(static_cast<size_t>(mask.width) * mask.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t p = mask.pixels[i];
        pixels[i] = static_cast<uint16_t>(((trackgen::Red(p) >> 3) << 11) | ((trackgen::Green(p) >> 2) << 5) |
                                          (trackgen::Blue(p) >> 3));
    }
    TrackColumns track;
    track.Build(pixels.data(), mask.width, mask.height, mask.width * 2);
    BikeModel model(track);
    model.tuning =
        BikeTuning::FromAdjustments(pressure, pressure, springsT, springsT, engine, agility, cheat);
    model.ResetModel(track.StartX());
    for (int i = 0; i < 20; ++i) {
        model.ApplyControls(false, false, false, false);
        model.PhysicsStep();
    }
    if (model.crashed) {
        std::printf("finished=0 reason=crash-at-start\n");
        return 1;
    }
    const std::vector<int> rims = PitRims(track);
    auto trapped = [&](const BikeModel& m) {
        int x = std::clamp(static_cast<int>(m.centrePoint.position.x), 0, track.ColumnCount() - 1);
        return rims[x] >= 0 && m.rearWheel.position.y > rims[x] + 12 &&
               m.frontWheel.position.y > rims[x] + 12;
    };
    std::vector<History> history;
    std::vector<Node> nodes{Node{Save(model), -1, 1e9f, 0}};
    long expanded = 0;
    int steps = 0;
    float bestX = 0;
    for (; steps < maxSteps && !nodes.empty(); steps += kSegment) {
        std::vector<Node> next;
        for (const Node& n : nodes) {
            for (int action = 0; action < 9; ++action) {
                int throttle = action % 3, leanDir = action / 3;  // 0 none, 1 on/forward, 2 brake/back
                Restore(model, n.state);
                ++expanded;
                float margin = n.margin;
                bool finished = false;
                for (int k = 0; k < kSegment && !model.crashed; ++k) {
                    model.ApplyControls(throttle == 1, throttle == 2, leanDir == 1, leanDir == 2);
                    model.PhysicsStep();
                    margin = std::min(margin, Clearance(model, track));
                    if (!model.crashed && static_cast<int>(model.centrePoint.position.x) > track.FinishX()) {
                        finished = true;
                        break;
                    }
                }
                if (model.crashed || trapped(model)) {
                    continue;
                }
                history.push_back({n.history, action});
                Node child{Save(model), static_cast<int>(history.size()) - 1, margin, 0};
                float clear = std::min(Clearance(model, track), 30.0f);
                child.score = model.centrePoint.position.x + 8.0 * clear;
                if (finished) {
                    std::vector<int> actions;
                    for (int h = child.history; h >= 0; h = history[h].parent) {
                        actions.push_back(history[h].action);
                    }
                    std::reverse(actions.begin(), actions.end());
                    const int total = static_cast<int>(actions.size()) * kSegment;
                    std::printf("finished=1 steps=%d seconds=%.1f nodes=%ld margin=%.1f\n", total,
                                total / 40.0, expanded, margin);
                    if (!controlsFile.empty()) {
                        std::ofstream f(controlsFile);
                        for (int a : actions) {
                            f << a << "\n";
                        }
                    }
                    return 0;
                }
                next.push_back(std::move(child));
            }
        }
        // Keep the best ride per coarse state, then the best of those.
        std::map<std::tuple<int, int, int, int>, size_t> best;
        for (size_t i = 0; i < next.size(); ++i) {
            const Snapshot& s = next[i].state;
            const MassPoint& c = s.points[0];
            Vector2 d{s.points[1].position.x - s.points[2].position.x,
                      s.points[1].position.y - s.points[2].position.y};
            int angle = static_cast<int>(std::floor(std::atan2(d.y, d.x) / 0.15));
            auto key =
                std::make_tuple(static_cast<int>(c.position.x / 6), static_cast<int>(c.velocity.x / 0.7),
                                angle, static_cast<int>(s.posture * 4));
            auto it = best.find(key);
            if (it == best.end() || next[i].score > next[it->second].score) {
                best[key] = i;
            }
        }
        std::vector<Node> kept;
        for (auto& [key, i] : best) {
            kept.push_back(std::move(next[i]));
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Node& a, const Node& b) { return a.score > b.score; });
        // At most an eighth of the beam per speed band, so that slower, safer rides survive beside fast ones.
        std::map<int, int> perBand;
        std::vector<Node> chosen;
        for (Node& n : kept) {
            int band = static_cast<int>(std::floor(n.state.points[0].velocity.x));
            if (static_cast<int>(chosen.size()) < beam && perBand[band]++ < std::max(2, beam / 8)) {
                chosen.push_back(std::move(n));
            }
        }
        kept = std::move(chosen);
        if (kept.empty() && !controlsFile.empty() && !nodes.empty()) {
            // Nothing survives: keep the furthest ride for a look at where it went wrong.
            std::ofstream f(controlsFile);
            std::vector<int> actions;
            for (int h = nodes.front().history; h >= 0; h = history[h].parent) {
                actions.push_back(history[h].action);
            }
            for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
                f << *it << "\n";
            }
        }
        nodes = std::move(kept);
        if (!nodes.empty()) {
            bestX = std::max(bestX, nodes.front().state.points[0].position.x);
        }
    }
    std::printf("finished=0 furthest=%.0f of %d steps=%d nodes=%ld\n", bestX, track.FinishX(), steps,
                expanded);
    return 1;
}

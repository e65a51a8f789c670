/*
 * Binds the bike's own points and springs to the batch, which picks points at compile time. The
 * caller chooses the riding or the crashed order; both change velocities only, so positions and
 * rest lengths must be up to date beforehand.
 */
#include "physics/SpringBatch.h"

#include "physics/BikeModel.h"

namespace {

using springbatch::PointId;

// The bike's points by id and its springs by number, for the batch.
struct BikePoints {
    BikeModel& bike;
    // A reference, not a copy, so rest lengths rewritten by the posture reach the next batch.
    std::array<Spring, BikeModel::kSpringCount>& springs = bike.springs;

    template <PointId P>
    MassPoint& At() {
        if constexpr (P == springbatch::kRearWheel) {
            return bike.rearWheel;
        } else if constexpr (P == springbatch::kFrontWheel) {
            return bike.frontWheel;
        } else if constexpr (P == springbatch::kCentre) {
            return bike.centrePoint;
        } else if constexpr (P == springbatch::kFrontFrame) {
            return bike.frontFramePoint;
        } else if constexpr (P == springbatch::kRearFrame) {
            return bike.rearFramePoint;
        } else if constexpr (P == springbatch::kFrontAnchor) {
            return bike.frontAnchor;
        } else if constexpr (P == springbatch::kRearAnchor) {
            return bike.rearAnchor;
        } else if constexpr (P == springbatch::kHead) {
            return bike.headPoint;
        } else if constexpr (P == springbatch::kHip) {
            return bike.hipPoint;
        } else if constexpr (P == springbatch::kFoot) {
            return bike.footPoint;
        } else {
            // Only kHand is left here; a new PointId without its own branch would silently get the
            // hand point.
            return bike.handPoint;
        }
    }
};

}  // namespace

void ApplyRidingSprings(BikeModel& bike) {
    BikePoints points{bike};
    springbatch::ApplyRiding(points);
}

// No rider link in this order joins a bike point, so the rider comes away from the bike.
void ApplyCrashedSprings(BikeModel& bike) {
    BikePoints points{bike};
    springbatch::ApplyCrashed(points);
}

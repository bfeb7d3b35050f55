#pragma once
// The home buildings: which one is being built, how far each part is filled, the petals left
// to spend, and where the buildings stand in the home scene.
#include <utility>
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/OrderedMap.h"

struct Vector3Convert {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    static const Kestro::Json::MemberTable<Vector3Convert>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<Vector3Convert>()
                                      .Field("X", &Vector3Convert::X)
                                      .Field("Y", &Vector3Convert::Y)
                                      .Field("Z", &Vector3Convert::Z);
        return table;
    }
};

// A part of the current building has been completed.
struct BuildingFillData {
    // The part's index within the current building.
    int PartIndex = 0;
    bool IsLastPart = false;
};

namespace Kestro::Building {
// The home screen's building buttons: -1 to look at the previous building, +1 at the next.
struct SwitchBuildingEvent {
    int Direction = 0;
};
}  // namespace Kestro::Building

class HomeBuildingData : public ISaveData, public IVersionedData {
public:
    // Per part index: (petals received, fill reached).
    using PartFill = engine::OrderedMap<int, std::pair<int, float>>;

    // Per building: parts built and parts in all. The operations below change nothing for a current
    // building outside these lists (a damaged save).
    int CurrentBuildingIndex = 0;
    std::vector<int> TotalBuildingBuilt{0, 0, 0};
    std::vector<int> TotalBuilding{12, 12, 8};
    std::vector<PartFill> FillStatus;
    // Petals left to spend on the buildings.
    int TotalCollectedPeta = 999;
    // Where the construction site and each building stand in the home scene.
    Vector3Convert ConstructionLocalPosition{0.0f, 0.5f, 6.5f};
    Vector3Convert ConstructionLocalRotation{6.0f, 0.0f, 0.0f};
    Vector3Convert ConstructionLocalScale{1.0f, 1.0f, 1.0f};
    std::vector<Vector3Convert> BuildingLocalPosition{
        {0.4953865f, 0.3f, 8.0f}, {-0.5f, -0.1f, 6.6f}, {-0.4688291f, 0.5398126f, 9.805352f}};
    std::vector<Vector3Convert> BuildingLocalRotation{
        {357.5967f, 227.8639f, 354.3047f}, {355.377f, 232.3905f, 352.3472f}, {358.2432f, 199.426f, 359.4009f}};
    std::vector<Vector3Convert> BuildingLocalScale{{1.5f, 1.5f, 1.5f}, {1.25f, 1.25f, 1.25f}, {1.5f, 1.5f, 1.5f}};

    // Flowers collected in won levels.
    int Flower() const { return flower_; }
    void SetFlower(int value) { flower_ = value; }
    // Flower = max(Flower + value, 0).
    void AddFlower(int value);

    // One map per building holding its part being filled at (0 petals, fill 0); only while
    // FillStatus is still empty.
    void InitializeFillStatus();
    // Adds (0, 0) for the current building's part being filled, unless it is there.
    void InitializeDictFill();
    // The part being filled: forced, its fill becomes valueUpdate (petals kept); else both add.
    // Nothing for a current building outside the lists.
    void UpdateFillStatus(float valueUpdate, bool force, int petalUpdate);
    // One more part of the current building done; a finished building moves the current one on,
    // except the last, whose count goes on rising.
    void UpdateBuildingProgress();

    void SetupDefaultValues() override { flower_ = 0; }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<HomeBuildingData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<HomeBuildingData>()
                                      .Field("Flower", &HomeBuildingData::flower_)
                                      .Field("CurrentBuildingIndex", &HomeBuildingData::CurrentBuildingIndex)
                                      .ArrayField("TotalBuildingBuilt", &HomeBuildingData::TotalBuildingBuilt)
                                      .ArrayField("TotalBuilding", &HomeBuildingData::TotalBuilding)
                                      .Field("FillStatus", &HomeBuildingData::FillStatus)
                                      .Field("TotalCollectedPeta", &HomeBuildingData::TotalCollectedPeta)
                                      .Field("ConstructionLocalPosition", &HomeBuildingData::ConstructionLocalPosition)
                                      .Field("ConstructionLocalRotation", &HomeBuildingData::ConstructionLocalRotation)
                                      .Field("ConstructionLocalScale", &HomeBuildingData::ConstructionLocalScale)
                                      .ArrayField("BuildingLocalPosition", &HomeBuildingData::BuildingLocalPosition)
                                      .ArrayField("BuildingLocalRotation", &HomeBuildingData::BuildingLocalRotation)
                                      .ArrayField("BuildingLocalScale", &HomeBuildingData::BuildingLocalScale);
        return table;
    }

private:
    int flower_ = 0;
};

#pragma once
// The arguments a view receives when it opens: the empty base `ViewArgs` and every screen's own
// arguments type, declared together so the screens of every subsystem build on one set. A view opened
// without arguments receives none (a null pointer). Arguments are immutable once made; the back actions
// they carry are the opener's choice of where back leads.

#include <functional>
#include <memory>
#include <optional>

#include "state/enums.h"
#include "state/reward.h"
#include "state/reward_ids.h"

namespace Ostrevan {

/// An action without arguments (a callback or a back action); empty for none.
using Action = std::function<void()>;

/// The empty base of every view's arguments.
class ViewArgs {
public:
    virtual ~ViewArgs() = default;

protected:
    ViewArgs() = default;
    ViewArgs(const ViewArgs&) = default;
    ViewArgs& operator=(const ViewArgs&) = default;
};

/// What a view receives: arguments of its own type, or none.
using ViewArgsPtr = std::shared_ptr<const ViewArgs>;

// clang-format off
#define OSTREVAN_CUB_CREATOR_PANEL_MEMBERS(X) X(Name) X(Skin) X(Head) X(Outfit)
// clang-format on
/// The cub creator's panels, in the order the creator shows them.
OSTREVAN_ENUM(CubCreatorPanel, OSTREVAN_CUB_CREATOR_PANEL_MEMBERS)

/// Arguments of "CubCreatorView": creating a new cub or editing the selected one, the first panel, and
/// the action run once an edited cub has been saved (none for the openings that create a cub).
class CubCreatorViewArgs : public ViewArgs {
public:
    explicit CubCreatorViewArgs(bool isCreating, CubCreatorPanel initialPanel = CubCreatorPanel::Name,
                                Action onBackClick = {})
        : IsCreating(isCreating), InitialPanel(initialPanel), onBackClick(std::move(onBackClick)) {}

    bool IsCreating;
    CubCreatorPanel InitialPanel;
    const Action& OnBackClick() const { return onBackClick; }

private:
    Action onBackClick;
};

/// Arguments of the cub editor: whether it plays its opening voice-over.
class CubEditorViewArgs : public ViewArgs {
public:
    explicit CubEditorViewArgs(bool playInitialVO) : PlayInitialVO(playInitialVO) {}
    bool PlayInitialVO;
};

/// The shape of the screens whose only argument is where back leads.
class BackClickViewArgs : public ViewArgs {
public:
    const Action OnBackClick;

protected:
    explicit BackClickViewArgs(Action onBackClick) : OnBackClick(std::move(onBackClick)) {}
};

/// Arguments of "CubHubView": the hub's back button runs `OnBackClick`.
class CubHubViewArgs : public BackClickViewArgs {
public:
    explicit CubHubViewArgs(Action onBackClick) : BackClickViewArgs(std::move(onBackClick)) {}
};

/// Arguments of "LadderView": the ladder's back button runs `OnBackClick`.
class LadderViewArgs : public BackClickViewArgs {
public:
    explicit LadderViewArgs(Action onBackClick) : BackClickViewArgs(std::move(onBackClick)) {}
};

/// Arguments of "BadgeCollectionView".
class BadgeCollectionViewArgs : public BackClickViewArgs {
public:
    explicit BadgeCollectionViewArgs(Action onBackClick) : BackClickViewArgs(std::move(onBackClick)) {}
};

/// Arguments of "CardCollectionView".
class CardCollectionViewArgs : public BackClickViewArgs {
public:
    explicit CardCollectionViewArgs(Action onBackClick) : BackClickViewArgs(std::move(onBackClick)) {}
};

/// Arguments of "TreeCollectionView".
class TreeCollectionViewArgs : public BackClickViewArgs {
public:
    explicit TreeCollectionViewArgs(Action onBackClick) : BackClickViewArgs(std::move(onBackClick)) {}
};

/// Arguments of "RewardView": the reward to reveal (or, without one, the badge to show) and the action the
/// view runs when it is done. Callers always give a reward or a badge id.
class RewardViewArgs : public ViewArgs {
public:
    RewardViewArgs(std::shared_ptr<const Ostrevan::Reward> reward, std::optional<Ostrevan::BadgeId> badgeId,
                   Action callback)
        : Reward(std::move(reward)), BadgeId(badgeId), Callback(std::move(callback)) {}
    RewardViewArgs(std::shared_ptr<const Ostrevan::Reward> reward, Action callback)
        : RewardViewArgs(std::move(reward), std::nullopt, std::move(callback)) {}
    RewardViewArgs(Ostrevan::BadgeId badgeId, Action callback)
        : RewardViewArgs(nullptr, badgeId, std::move(callback)) {}

    const std::shared_ptr<const Ostrevan::Reward> Reward;
    const std::optional<Ostrevan::BadgeId> BadgeId;
    const Action Callback;
};

// clang-format off
#define OSTREVAN_LOCATION_SELECTOR_VO_MEMBERS(X) X(None) X(PickAnEnvironment) X(ViewCubHub)
// clang-format on
/// What the globe screen says when it opens.
OSTREVAN_ENUM(LocationSelectorVO, OSTREVAN_LOCATION_SELECTOR_VO_MEMBERS)

/// Arguments of "LocationSelectorView".
class LocationSelectorViewArgs : public ViewArgs {
public:
    explicit LocationSelectorViewArgs(LocationSelectorVO vo) : VO(vo) {}
    LocationSelectorVO VO;
};

/// Arguments of the video scene "{location}/Video": the video hotspot (`Video` or `Animals`) whose clip
/// its views play.
class VideoViewArgs : public ViewArgs {
public:
    explicit VideoViewArgs(Ostrevan::Hotspot hotspot) : Hotspot(hotspot) {}
    const Ostrevan::Hotspot Hotspot;
};

}  // namespace Ostrevan

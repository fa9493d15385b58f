#pragma once
// The typed ids of a reward, one enumeration per kind (the kind itself is `RewardType`, in enums.h).
// Member names are the stored form of a reward in its cloud document and in analytics; the device file
// stores the values, which are the list positions from 0.

#include "state/enums.h"

namespace Ostrevan {

// clang-format off
#define OSTREVAN_BADGE_ID_MEMBERS(X) \
    X(Welcome) X(OstreVan) X(Adventurer) X(SuperStar) X(Crown) X(SuperCool) X(RainbowHair) X(TopHat) \
    X(Explorer) X(UpsideDown) X(SuperSilly) X(Hero) X(CheekyMonkey)
// clang-format on
/// The 13 badges.
OSTREVAN_ENUM(BadgeId, OSTREVAN_BADGE_ID_MEMBERS)

// clang-format off
#define OSTREVAN_CARD_ID_MEMBERS(X) \
    X(Antonio) X(Nigel) X(Otto) X(Frankie) X(Sloth) X(Parrots) X(Jaguar) X(Othka) X(Bjerk) \
    X(Quorble) X(Shane) X(Polly) X(Jazzy) X(Geezer) X(BlueCat) X(Pigeons) X(Bugs) X(HowlerMonkey) \
    X(Crocodile) X(Dragonfly) X(Snake) X(Tapir) X(SpiderMonkey) X(Inuit) X(HuskyDog) X(Snowman) \
    X(Puffin) X(Seals) X(Muskox) X(PolarBear) X(Homer) X(Policeman) X(LollipopLady) X(Crab) \
    X(Clownfish) X(SeaCucumber) X(Shrimps) X(HermitCrab) X(Stingray) X(Seahorse) X(SurgeonFish) \
    X(JohnDory) X(Eel) X(AngelFish) X(Eku) X(HotdogGuy) X(Rhino) X(Gaku) X(Cheetah) X(Baboon) \
    X(Lion) X(Emus) X(MaasaiTribe) X(PizzaRat) X(Hyena) X(PinkLeopard) X(PizzaTruck) X(DonutTruck) \
    X(AppleTruck) X(CoffeeTruck) X(BurgerTruck) X(TacoTruck) X(LadyBug) X(Raccoon) X(Skunk) \
    X(DungBeetle) X(Wildebeest) X(Armadillo) X(Gazelle) X(Warthog)
// clang-format on
/// The 70 collectable cards.
OSTREVAN_ENUM(CardId, OSTREVAN_CARD_ID_MEMBERS)

// clang-format off
#define OSTREVAN_OUTFIT_ID_MEMBERS(X) \
    X(HoodieBlue) X(HoodieYellow) X(HoodiePink) X(HoodieGreen) X(HoodieRed) X(DungareeBlue) \
    X(DungareeYellow) X(DungareePink) X(DungareeGreen) X(DungareeRed) X(WaiterBlue) X(WaiterYellow) \
    X(WaiterPink) X(WaiterGreen) X(WaiterRed) X(SafariBrown) X(SafariPurple) X(SafariGreen) \
    X(InuitOrange) X(InuitBlue) X(InuitYellow) X(ScubaNavy) X(ScubaPink) X(ScubaAqua) X(TuxedoBlack) \
    X(TuxedoOrange) X(TuxedoBlue)
// clang-format on
/// The 27 outfits.
OSTREVAN_ENUM(OutfitId, OSTREVAN_OUTFIT_ID_MEMBERS)

// clang-format off
#define OSTREVAN_STARS_ID_MEMBERS(X) \
    X(Stars10) X(Stars15) X(Stars20)
// clang-format on
/// The star bundles (their sizes: `RewardMeta::GetStarsCount`).
OSTREVAN_ENUM(StarsId, OSTREVAN_STARS_ID_MEMBERS)

// clang-format off
#define OSTREVAN_TREE_ID_MEMBERS(X) \
    X(Tree1)
// clang-format on
/// The trees.
OSTREVAN_ENUM(TreeId, OSTREVAN_TREE_ID_MEMBERS)

}  // namespace Ostrevan

// The C# side of the device file's cub classes, declared as the device file stores them, compiled into
// an assembly named as the game's library record names it, so that the reference formatter reads and
// writes the same class and library names as our schema.
using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace Ostrevan {
    [Serializable]
    public class SysConfig {
        public int LaunchCount { get; set; }
        public int FeatureId { get; set; }
        public bool MessagingEnabled { get; set; }
        public int MessagingModalFirstShownLaunchCount { get; set; }
    }

    public enum Location {
        Rainforest, Arctic, City, GreatBarrierReef, Serengeti, NewYorkCity, Galapagos, Tahiti
    }

    public enum Hotspot {
        Video1, Video2, Video3, Video4, Video5, Video6, Literacy, Numeracy, Creativity, WordBank, Sentences,
        Comic1, Comic2, Pictures, MySchool, Video, Animals, DotToDot, Colouring, Jigsaw, Soundboard, Quiz,
        Song, BeatTheClock, DragAndDrop, MemoryCards, LetterTrace, RunnerGame, WheresQuorble
    }

    public enum RewardType {
        Badge, Card, Outfit, Stars, Tree
    }

    public enum BadgeId {
        Welcome, OstreVan, Adventurer, SuperStar, Crown, SuperCool, RainbowHair, TopHat, Explorer,
        UpsideDown, SuperSilly, Hero, CheekyMonkey
    }

    public enum CardId {
        Antonio, Nigel, Otto, Frankie, Sloth, Parrots, Jaguar, Othka, Bjerk, Quorble, Shane, Polly, Jazzy,
        Geezer, BlueCat, Pigeons, Bugs, HowlerMonkey, Crocodile, Dragonfly, Snake, Tapir, SpiderMonkey,
        Inuit, HuskyDog, Snowman, Puffin, Seals, Muskox, PolarBear, Homer, Policeman, LollipopLady, Crab,
        Clownfish, SeaCucumber, Shrimps, HermitCrab, Stingray, Seahorse, SurgeonFish, JohnDory, Eel,
        AngelFish, Eku, HotdogGuy, Rhino, Gaku, Cheetah, Baboon, Lion, Emus, MaasaiTribe, PizzaRat, Hyena,
        PinkLeopard, PizzaTruck, DonutTruck, AppleTruck, CoffeeTruck, BurgerTruck, TacoTruck, LadyBug,
        Raccoon, Skunk, DungBeetle, Wildebeest, Armadillo, Gazelle, Warthog
    }

    public enum OutfitId {
        HoodieBlue, HoodieYellow, HoodiePink, HoodieGreen, HoodieRed, DungareeBlue, DungareeYellow,
        DungareePink, DungareeGreen, DungareeRed, WaiterBlue, WaiterYellow, WaiterPink, WaiterGreen,
        WaiterRed, SafariBrown, SafariPurple, SafariGreen, InuitOrange, InuitBlue, InuitYellow, ScubaNavy,
        ScubaPink, ScubaAqua, TuxedoBlack, TuxedoOrange, TuxedoBlue
    }

    public enum StarsId {
        Stars10, Stars15, Stars20
    }

    public enum TreeId {
        Tree1
    }

    [Serializable]
    public class CubList : List<Cub> {}

    [Serializable]
    public class Cub {
        public string CubId { get; set; }
        public DateTime CreatedAt { get; set; }
        public string CreatedBy { get; set; }
        public DateTime UpdatedAt { get; set; }
        public string UpdatedBy { get; set; }
        public string Name;
        public string HeadSkinName;
        public string BodySkinName;
        public int HairColorIndex;
        public int SkinColorIndex;
        public int OutfitColorIndex;
        public string Born { get; set; }
        public LocationDictionary Locations { get; set; }
        public RewardList Rewards { get; set; }
        public int StarCount { get; set; }
        public StarCounts StarCounts { get; set; }
        public int TreeCount { get; set; }
        [field: NonSerialized] public event Action<int, object> StarCountChanged;
        [field: NonSerialized] public event Action<Cub> OnChanged;
        public void Raise() {
            if (StarCountChanged != null) StarCountChanged(StarCount, null);
            if (OnChanged != null) OnChanged(this);
        }
    }

    [Serializable]
    public class StarCounts {
        public Dictionary<Location, int> locationCounts = new Dictionary<Location, int>();
        public int bonusCount;
    }

    [Serializable]
    public class LocationDictionary : Dictionary<Location, LocationData> {
        public LocationDictionary() {}
        protected LocationDictionary(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    [Serializable]
    public class LocationData {
        public Location location;
        public int collectionLength;
        public bool[] CollectionStatus;
        public int CompletedCount { get; set; }
        public int CollectionCompletedCount { get; set; }
        public HotspotDictionary Hotspots { get; set; }
        [NonSerialized] public bool JustCompleted;
        [NonSerialized] public int HotspotVisitedCount;
        [NonSerialized] public bool[] Stars;
    }

    [Serializable]
    public class HotspotDictionary : Dictionary<Hotspot, HotspotData> {
        public HotspotDictionary() {}
        protected HotspotDictionary(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    [Serializable]
    public class HotspotData {
        public Hotspot hotspot;
        public bool IsComplete { get; set; }
        [NonSerialized] public bool JustCompleted;
        [NonSerialized] public bool IsTriggered;
        [NonSerialized] public bool[] Stars;
        [NonSerialized] public bool[] NewStars;
    }

    [Serializable]
    public class RewardList : List<Reward> {
        [NonSerialized] object isLoadedTask;
        public object IsLoaded { get { return isLoadedTask; } }
    }

    [Serializable]
    public class Reward {
        public string RewardId { get; set; }
        public DateTime CreatedAt { get; set; }
        public int Count { get; set; }
        public RewardType Type { get; set; }
        public BadgeId BadgeId { get; set; }
        public TreeId TreeId { get; set; }
        public OutfitId OutfitId { get; set; }
        public CardId CardId { get; set; }
        public StarsId StarsId { get; set; }
    }
}

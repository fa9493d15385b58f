// Test driver around the reference formatter for "cubs.bin": "write <file>" serializes the sample cub
// list, "check <file>" deserializes a file and compares it with the sample, printing both forms when
// they differ. The sample is built exactly as the C++ test builds it (state/testing/sample_cubs.h).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Ostrevan;

static class Samples {
    const long June2021 = 637593570451234567;
    const long Eve1999 = 630822815990000000;
    const long TicksPerSecond = 10000000;

    static readonly Hotspot[] Arctic = { Hotspot.Literacy, Hotspot.Numeracy, Hotspot.WordBank, Hotspot.DotToDot,
        Hotspot.Comic1, Hotspot.Comic2, Hotspot.Pictures, Hotspot.Video, Hotspot.Animals, Hotspot.Soundboard };
    static readonly Hotspot[] City = { Hotspot.Literacy, Hotspot.Numeracy, Hotspot.Soundboard, Hotspot.Jigsaw,
        Hotspot.Comic1, Hotspot.Comic2, Hotspot.Pictures, Hotspot.MySchool, Hotspot.Video, Hotspot.Animals,
        Hotspot.RunnerGame };

    static LocationData Location(Location location, Hotspot[] valid, int completed) {
        var data = new LocationData { location = location, collectionLength = 100, CollectionStatus = new bool[100],
                                      CompletedCount = completed, Hotspots = new HotspotDictionary() };
        foreach (var h in valid) data.Hotspots.Add(h, new HotspotData { hotspot = h });
        return data;
    }

    static Reward Reward(int count, RewardType type, int k) {
        return new Reward { Count = count, Type = type,
                            CreatedAt = new DateTime(Eve1999 + k * TicksPerSecond, DateTimeKind.Utc) };
    }

    public static CubList Cubs() {
        var cubs = new CubList();
        for (int i = 0; i < 3; ++i) {
            var cub = new Cub {
                Name = "Cub" + i, HeadSkinName = "Head/girl" + i, BodySkinName = "Body/body1Outfit" + i,
                HairColorIndex = i, SkinColorIndex = i + 1, OutfitColorIndex = i + 2,
                Born = i == 1 ? "" : "2016-0" + (i + 1),
                CreatedAt = new DateTime(June2021 + i, DateTimeKind.Utc),
                Locations = new LocationDictionary(), Rewards = new RewardList(), StarCounts = new StarCounts(),
                TreeCount = 1
            };
            if (i == 2) { cub.CubId = "cloud-id"; cub.CreatedBy = "user1"; }
            cub.Locations.Add(Ostrevan.Location.Arctic, Location(Ostrevan.Location.Arctic, Arctic, i));
            cub.Locations.Add(Ostrevan.Location.City, Location(Ostrevan.Location.City, City, i));
            cub.Locations.Add(Ostrevan.Location.Galapagos, Location(Ostrevan.Location.Galapagos, new Hotspot[0], i));
            cub.Locations[Ostrevan.Location.City].CollectionStatus[3] = true;
            cub.Locations[Ostrevan.Location.City].Hotspots[Hotspot.RunnerGame].IsComplete = true;
            cub.Locations[Ostrevan.Location.Arctic].Hotspots[Hotspot.Literacy].IsComplete = true;
            cub.StarCounts.locationCounts.Add(Ostrevan.Location.City, 40 + i);
            cub.StarCounts.locationCounts.Add(Ostrevan.Location.Arctic, 7);
            cub.StarCounts.bonusCount = 15;
            cub.StarCount = 40 + i + 7 + 15;
            var badge = Reward(0, RewardType.Badge, 0); badge.BadgeId = BadgeId.OstreVan;
            var outfit = Reward(50, RewardType.Outfit, 1); outfit.OutfitId = OutfitId.ScubaPink; outfit.RewardId = "50";
            var tree = Reward(100, RewardType.Tree, 2); tree.TreeId = TreeId.Tree1;
            var card = Reward(150, RewardType.Card, 3); card.CardId = CardId.Warthog;
            var stars = Reward(350, RewardType.Stars, 4); stars.StarsId = StarsId.Stars20;
            cub.Rewards.AddRange(new[] { badge, outfit, tree, card, stars });
            cubs.Add(cub);
        }
        return cubs;
    }

    // A text form of every stored value.
    public static SysConfig Config() {
        return new SysConfig { LaunchCount = 7, FeatureId = 3, MessagingEnabled = true,
                               MessagingModalFirstShownLaunchCount = 3 };
    }

    public static string Dump(object root) {
        var settings = root as SysConfig;
        if (settings != null)
            return string.Format(CultureInfo.InvariantCulture, "SysConfig {0} {1} {2} {3}\n", settings.LaunchCount,
                                 settings.FeatureId, settings.MessagingEnabled,
                                 settings.MessagingModalFirstShownLaunchCount);
        var text = new StringBuilder();
        Action<string, object[]> line = (f, a) => text.AppendFormat(CultureInfo.InvariantCulture, f, a).Append('\n');
        Func<string, string> str = s => s == null ? "null" : "\"" + s + "\"";
        Func<DateTime, string> date = t => t.Ticks + "/" + t.Kind;
        var cubs = root as CubList;
        if (cubs == null) return "unexpected root " + (root == null ? "null" : root.GetType().FullName) + "\n";
        line("cubs {0}", new object[] { cubs.Count });
        foreach (var c in cubs) {
            line("cub {0} {1} {2} {3} {4}", new object[] { str(c.CubId), date(c.CreatedAt), str(c.CreatedBy),
                                                             date(c.UpdatedAt), str(c.UpdatedBy) });
            line("  {0} {1} {2} {3} {4} {5} {6}", new object[] { str(c.Name), str(c.HeadSkinName),
                 str(c.BodySkinName), c.HairColorIndex, c.SkinColorIndex, c.OutfitColorIndex, str(c.Born) });
            line("  stars {0} trees {1} bonus {2} counts {3}", new object[] { c.StarCount, c.TreeCount,
                 c.StarCounts.bonusCount, string.Join(",", c.StarCounts.locationCounts.Select(p => p.Key + "=" + p.Value)) });
            foreach (var l in c.Locations) {
                var set = Enumerable.Range(0, l.Value.CollectionStatus.Length).Where(i => l.Value.CollectionStatus[i]);
                line("  {0} {1} {2} {3}/{4} set {5} completed {6} {7}", new object[] { l.Key, l.Value.location,
                     l.Value.collectionLength, l.Value.CollectionStatus.Length, string.Join(",", set),
                     l.Value.CompletedCount, l.Value.CollectionCompletedCount, "" });
                foreach (var h in l.Value.Hotspots)
                    line("    {0} {1} {2}", new object[] { h.Key, h.Value.hotspot, h.Value.IsComplete });
            }
            foreach (var r in c.Rewards)
                line("  reward {0} {1} {2} {3} {4} {5} {6} {7} {8}", new object[] { str(r.RewardId), date(r.CreatedAt),
                     r.Count, r.Type, r.BadgeId, r.TreeId, r.OutfitId, r.CardId, r.StarsId });
        }
        return text.ToString();
    }
}

static class Driver {
    static int Main(string[] args) {
        bool config = args.Length == 2 && args[0].EndsWith("-config");
        string mode = config ? args[0].Substring(0, args[0].Length - "-config".Length) : args.Length > 0 ? args[0] : "";
        if (args.Length != 2 || (mode != "write" && mode != "check")) {
            Console.Error.WriteLine("usage: CubInterop.exe write|check|write-config|check-config <file>");
            return 2;
        }
        var formatter = new BinaryFormatter();
        object expected = config ? (object)Samples.Config() : Samples.Cubs();
        if (mode == "write") {
            using (var stream = File.Create(args[1])) formatter.Serialize(stream, expected);
            return 0;
        }
        object actual;
        using (var stream = File.OpenRead(args[1])) actual = formatter.Deserialize(stream);
        string want = Samples.Dump(expected), got = Samples.Dump(actual);
        if (want == got) return 0;
        Console.WriteLine("--- expected\n" + want + "--- read\n" + got);
        return 1;
    }
}

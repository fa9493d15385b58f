// Test driver around the reference formatter: "write <case> <file>" serializes a sample, "check <case>
// <file>" deserializes a file and compares it with the sample, printing both forms when they differ,
// and "bench <case> <file> <iterations>" times deserializing the file and serializing what it held
// (in memory, after a warm-up), printing the median milliseconds of each.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Ostrevan;
using Ostrevan.Interop;

static class Samples {
    const long June2021 = 637593570451234567;
    const long Eve1999 = 630822815990000000;
    const long TicksPerSecond = 10000000;

    public static object Make(string name) {
        switch (name) {
            case "config":
                return new SysConfig { LaunchCount = 1, FeatureId = 0, MessagingEnabled = true };
            case "album": return Album();
            case "empty":
                return new Album { Tracks = new TrackList(), ByColour = new ShelfDictionary() };
            default: throw new ArgumentException("unknown case " + name);
        }
    }

    static Album Album() {
        var tag = new Tag { Label = "favourite", Hue = Colour.Violet };
        var t1 = new Track { Title = "Dawn", Added = new DateTime(June2021, DateTimeKind.Utc), Plays = 12, Liked = true,
                             Length = Size.Large, Label = tag };
        var t2 = new Track { Title = null, Added = new DateTime(Eve1999, DateTimeKind.Unspecified), Plays = -3 };
        var t3 = new Track { Title = "", Added = new DateTime(June2021 + 5 * TicksPerSecond, DateTimeKind.Utc),
                             Plays = 2147483647, Label = new Tag { Label = null, Hue = Colour.Green } };
        var a = new Album {
            Name = "Songs of the Reef \u00FC\u20AC\U0001F420",
            First = tag, Second = tag,
            Tracks = new TrackList { t1, t2, t3, t1 },
            ByColour = new ShelfDictionary { { Colour.Blue, t1 }, { Colour.Red, t3 }, { Colour.Violet, null } },
            Sizes = new List<Size> { Size.Large, Size.Small, Size.Large, Size.Large, Size.Small },
            Flags = new[] { true, false, true, true },
            Year = 2021,
            Released = new DateTime(Eve1999, DateTimeKind.Utc),
            Notes = new List<string> { "first", null, "third \u2713" },
            Words = new[] { "alpha", "beta" },
            Rating = 4.25, Big = -9000000000123, Small = 250, Initial = '\u00E9'
        };
        a.Counts.Add(Colour.Blue, 3);
        a.Counts.Add(Colour.Red, 1);
        a.Counts.Add(Colour.Violet, -8);
        return a;
    }

    // A text form of every stored value; shared objects are numbered in the order first met, so two
    // graphs give the same text only when they also share the same objects.
    public static string Dump(object root) {
        var d = new Dumper();
        if (root is SysConfig c)
            d.Line("SysConfig {0} {1} {2} {3}", c.LaunchCount, c.FeatureId, c.MessagingEnabled,
                   c.MessagingModalFirstShownLaunchCount);
        else if (root is Album a)
            d.Album(a);
        else
            d.Line("unexpected root {0}", root == null ? "null" : root.GetType().FullName);
        return d.Text();
    }

    class Dumper {
        readonly StringBuilder text = new StringBuilder();
        readonly ObjectIDGenerator ids = new ObjectIDGenerator();

        public string Text() { return text.ToString(); }
        public void Line(string format, params object[] args) {
            text.AppendFormat(CultureInfo.InvariantCulture, format, args).Append('\n');
        }
        string Str(string s) { return s == null ? "null" : "\"" + s + "\""; }
        string Date(DateTime t) { return t.Ticks + "/" + t.Kind; }
        string Id(object o) {
            if (o == null) return "null";
            bool first;
            long id = ids.GetId(o, out first);
            return "#" + id + (first ? "" : " again");
        }
        void Tag(string at, Tag t) {
            Line("{0} tag {1}", at, Id(t));
            if (t != null) Line("  {0} {1}", Str(t.Label), t.Hue);
        }
        void Track(string at, Track t) {
            Line("{0} track {1}", at, Id(t));
            if (t == null) return;
            Line("  {0} {1} {2} {3} {4}", Str(t.Title), Date(t.Added), t.Plays, t.Liked, t.Length);
            Tag("  label", t.Label);
        }
        public void Album(Album a) {
            Line("name {0} missing {1}", Str(a.Name), Str(a.Missing));
            Line("tracks {0}", a.Tracks == null ? "null" : a.Tracks.Count.ToString());
            if (a.Tracks != null)
                for (int i = 0; i < a.Tracks.Count; ++i) Track("[" + i + "]", a.Tracks[i]);
            Line("shelf {0}", a.ByColour == null ? "null" : a.ByColour.Count.ToString());
            if (a.ByColour != null)
                foreach (var key in a.ByColour.Keys.OrderBy(k => k)) Track(key.ToString(), a.ByColour[key]);
            Line("counts {0}", a.Counts == null ? "null" : string.Join(",", a.Counts.Select(p => p.Key + "=" + p.Value)));
            Line("sizes {0}", a.Sizes == null ? "null" : string.Join(",", a.Sizes));
            Line("flags {0}", a.Flags == null ? "null" : string.Join(",", a.Flags));
            Tag("first", a.First);
            Tag("second", a.Second);
            Line("year {0} released {1}", a.Year, Date(a.Released));
            Line("notes {0}", a.Notes == null ? "null" : string.Join(",", a.Notes.Select(Str)));
            Line("words {0}", a.Words == null ? "null" : string.Join(",", a.Words.Select(Str)));
            Line("rating {0} big {1} small {2} initial {3}", a.Rating.ToString("R", CultureInfo.InvariantCulture),
                 a.Big, a.Small, (int)a.Initial);
        }
    }
}

static class Bench {
    // "config" is a SysConfig; any other case is an Album.
    static string Shape(string name, object root) {
        if (name == "config") return root is SysConfig ? "config" : null;
        var a = root as Album;
        return a == null || a.Tracks == null ? null : "tracks " + a.Tracks.Count;
    }

    static double Median(List<double> times) {
        times.Sort();
        int n = times.Count;
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    public static int Run(string name, string file, int iterations) {
        var formatter = new BinaryFormatter();
        byte[] bytes = File.ReadAllBytes(file);
        object root = formatter.Deserialize(new MemoryStream(bytes));
        string shape = Shape(name, root);
        if (shape == null) {
            Console.Error.WriteLine("the file does not hold a " + name);
            return 1;
        }
        var output = new MemoryStream(bytes.Length * 2);
        int warmUp = Math.Max(3, iterations / 10);
        var decode = new List<double>();
        var encode = new List<double>();
        var clock = new Stopwatch();
        for (int i = 0; i < warmUp + iterations; ++i) {
            var input = new MemoryStream(bytes, false);
            clock.Restart();
            root = formatter.Deserialize(input);
            clock.Stop();
            if (i >= warmUp) decode.Add(clock.Elapsed.TotalMilliseconds);
            output.SetLength(0);
            clock.Restart();
            formatter.Serialize(output, root);
            clock.Stop();
            if (i >= warmUp) encode.Add(clock.Elapsed.TotalMilliseconds);
        }
        Console.WriteLine(shape);
        Console.WriteLine("deserialize_ms " + Median(decode).ToString("R", CultureInfo.InvariantCulture));
        Console.WriteLine("serialize_ms " + Median(encode).ToString("R", CultureInfo.InvariantCulture));
        Console.WriteLine("serialized_bytes " + output.Length);
        return 0;
    }
}

static class Driver {
    static int Main(string[] args) {
        int iterations;
        if (args.Length == 4 && args[0] == "bench" && int.TryParse(args[3], out iterations) && iterations > 0)
            return Bench.Run(args[1], args[2], iterations);
        if (args.Length != 3 || (args[0] != "write" && args[0] != "check")) {
            Console.Error.WriteLine("usage: NrbfInterop.exe write|check <case> <file>");
            Console.Error.WriteLine("       NrbfInterop.exe bench <case> <file> <iterations>");
            return 2;
        }
        var formatter = new BinaryFormatter();
        object expected = Samples.Make(args[1]);
        if (args[0] == "write") {
            using (var stream = File.Create(args[2])) formatter.Serialize(stream, expected);
            return 0;
        }
        object actual;
        using (var stream = File.OpenRead(args[2])) actual = formatter.Deserialize(stream);
        string want = Samples.Dump(expected), got = Samples.Dump(actual);
        if (want == got) return 0;
        Console.WriteLine("--- expected\n" + want + "--- read\n" + got);
        return 1;
    }
}

// The C# side of the codec's test schema, compiled into an assembly named as the game's library is, so
// that the reference formatter writes and reads the same class and library names as our schema.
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
}

namespace Ostrevan.Interop {
    public enum Colour { Red = 0, Green = 1, Blue = 2, Violet = 7 }
    public enum Size { Small, Large }

    [Serializable]
    public class Tag {
        public string Label;
        public Colour Hue;
    }

    [Serializable]
    public class Track {
        public string Title { get; set; }
        public DateTime Added { get; set; }
        public int Plays;
        public bool Liked;
        public Size Length;
        public Tag Label;
    }

    [Serializable]
    public class TrackList : List<Track> {}

    [Serializable]
    public class ShelfDictionary : Dictionary<Colour, Track> {
        public ShelfDictionary() {}
        protected ShelfDictionary(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    [Serializable]
    public class Album {
        public string Name;
        public string Missing;
        public TrackList Tracks { get; set; }
        public ShelfDictionary ByColour;
        public Dictionary<Colour, int> Counts = new Dictionary<Colour, int>();
        public List<Size> Sizes = new List<Size>();
        public bool[] Flags;
        public Tag First;
        public Tag Second;
        public int Year;
        public DateTime Released;
        public List<string> Notes;
        public string[] Words = new string[0];
        public double Rating;
        public long Big;
        public byte Small;
        public char Initial;
    }
}

// The player record's types as the runtime saw them, and a converter between the record's text description
// and its serialised form. "write IN OUT": descriptions (blank-line separated) to Base64 lines;
// "read IN OUT": Base64 lines to descriptions. Compile as Brisvane.exe so that the library name matches.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public static class Enums {
    public enum COSTUME { Normal, Elf, Escort, Mermaid, Mermaid_Sis, Prince, Witch, King, Tailor, Princess_Eliza, Prince_Swan, Archbishop, LittleSwan, Duckling, Duck, RedShoes, Gerda, Kay, SnowQueen, LittleMatchgirl, Matches, Snowman, Cupid, Rabbit, Turtle, Shepherboy, Sheep, Wolf, Ant, Grasshopper, Talvorn, Dolmen, PipwenPrincess, Count }
    public enum COSTUME_TYPE { Normal, Rare, Epic }
    public enum REVIEW_TIMING { NONE, FIRST_GACHA_PLAY, BEST_SCORE }
}

[Serializable]
public class PlayerStatistics {
    [Serializable]
    public class CostumeInfo {
        public bool isUnlockCostume;
        public Enums.COSTUME_TYPE costumeType;
        public bool isConditionalCostume;
        public CostumeInfo(Enums.COSTUME_TYPE t, bool u, bool c) { costumeType = t; isUnlockCostume = u; isConditionalCostume = c; }
    }
    public Enums.COSTUME _currentCostume;
    public Dictionary<Enums.COSTUME, CostumeInfo> _costume = new Dictionary<Enums.COSTUME, CostumeInfo>();
    public int _bestScore;
    public int _bonusLevel;
    public int _bonusScore;
    private int _costumeNum;
    public bool _isCH1Clear;
    public bool _isCH2Clear;
    public bool _isCH3Clear;
    public int _coin;
    public Enums.REVIEW_TIMING _reviewTiming;
    public int CostumeNum { get { return _costumeNum; } set { _costumeNum = value; } }
}

public static class Program {
    static PlayerStatistics Parse(string[] lines) {
        var p = new PlayerStatistics();
        var kv = new Dictionary<string, string>();
        foreach (var part in lines[0].Split(' ')) { var s = part.Split('='); kv[s[0]] = s[1]; }
        p._currentCostume = (Enums.COSTUME)int.Parse(kv["currentCostume"]);
        p._bestScore = int.Parse(kv["bestScore"]);
        p._bonusLevel = int.Parse(kv["bonusLevel"]);
        p._bonusScore = int.Parse(kv["bonusScore"]);
        p.CostumeNum = int.Parse(kv["costumeNum"]);
        p._isCH1Clear = bool.Parse(kv["ch1"]);
        p._isCH2Clear = bool.Parse(kv["ch2"]);
        p._isCH3Clear = bool.Parse(kv["ch3"]);
        p._coin = int.Parse(kv["coin"]);
        p._reviewTiming = (Enums.REVIEW_TIMING)int.Parse(kv["review"]);
        for (int i = 1; i < lines.Length && !lines[i].StartsWith("count="); i++) {
            var c = lines[i].Split(':');
            var f = c[1];
            p._costume.Add((Enums.COSTUME)int.Parse(c[0]), new PlayerStatistics.CostumeInfo((Enums.COSTUME_TYPE)(f[1] - '0'), f[0] == 'U', f[2] == 'C'));
        }
        return p;
    }

    static string Describe(PlayerStatistics p) {
        var sb = new StringBuilder();
        sb.Append("currentCostume=" + (int)p._currentCostume + " bestScore=" + p._bestScore + " bonusLevel=" + p._bonusLevel +
                  " bonusScore=" + p._bonusScore + " costumeNum=" + p.CostumeNum + " ch1=" + p._isCH1Clear + " ch2=" + p._isCH2Clear +
                  " ch3=" + p._isCH3Clear + " coin=" + p._coin + " review=" + (int)p._reviewTiming + "\n");
        foreach (var e in p._costume)
            sb.Append((int)e.Key + ":" + (e.Value.isUnlockCostume ? "U" : "-") + (int)e.Value.costumeType + (e.Value.isConditionalCostume ? "C" : "-") + "\n");
        sb.Append("count=" + p._costume.Count + "\n");
        return sb.ToString();
    }

    public static void Main(string[] args) {
        var output = new StringBuilder();
        if (args[0] == "write") {
            foreach (var block in File.ReadAllText(args[1]).Split(new[] { "\n\n" }, StringSplitOptions.RemoveEmptyEntries)) {
                var ms = new MemoryStream();
                new BinaryFormatter().Serialize(ms, Parse(block.Trim().Split('\n')));
                output.Append(Convert.ToBase64String(ms.ToArray()) + "\n");
            }
        } else {
            foreach (var line in File.ReadAllLines(args[1])) {
                if (line.Length == 0) continue;
                var p = (PlayerStatistics)new BinaryFormatter().Deserialize(new MemoryStream(Convert.FromBase64String(line)));
                output.Append(Describe(p) + "\n");
            }
        }
        File.WriteAllText(args[2], output.ToString());
    }
}

// Writes one object of every shape the serial tests compare against: strings shared and repeated, boxed
// values, runs of nulls, every array record, a cycle, and each primitive type. Prints the Base64 text.
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public struct Point { public int x; public float y; }
[Serializable] public class Node { public string name; public Node next; public object tag; public Point p; }
[Serializable] public class Empty { }
[Serializable] public class Sample {
    public string s1; public string s2; public string s3; public object o1; public object o2; public object o3;
    public int[] ints; public string[] strs; public object[] objs; public Node[] nodes; public int[,] grid; public int[][] jag;
    public Node head; public Point pt; public Empty e; public Empty e2;
    public double d; public long l; public char c; public decimal m; public DateTime dt; public TimeSpan ts; public byte b; public sbyte sb; public short sh; public ushort us; public uint ui; public ulong ul; public float f;
}
public static class Program {
    public static void Main(string[] args) {
        var s = new Sample();
        s.s1 = "hello"; s.s2 = s.s1; s.s3 = null; s.o1 = 42; s.o2 = new Point { x = 1, y = 2 }; s.o3 = "hello";
        s.ints = new int[] { 1, 2, 3 };
        s.strs = new string[] { "a", null, "a", "é€𝄞" };
        var objs = new object[310];
        objs[0] = 1.5; objs[1] = null; objs[2] = "x"; objs[3] = null; objs[4] = null; objs[5] = true;
        objs[9] = 'q'; objs[309] = new Point{x=3,y=4};
        s.objs = objs;
        var a = new Node { name = "a" }; var b = new Node { name = "b", next = a }; a.next = b; a.tag = a;
        s.nodes = new Node[] { a, null, null, null, b };
        s.grid = new int[2,3] { {1,2,3},{4,5,6} };
        s.jag = new int[][] { new int[] {7}, null };
        s.head = a; s.pt = new Point{x=5, y=6}; s.e = new Empty(); s.e2 = new Empty();
        s.d = 3.25; s.l = -5; s.c = 'Z'; s.m = 12.5m; s.dt = new DateTime(2020,1,2,3,4,5, DateTimeKind.Utc); s.ts = TimeSpan.FromSeconds(90);
        s.b = 200; s.sb = -3; s.sh = -4; s.us = 65000; s.ui = 4000000000; s.ul = 18000000000000000000; s.f = 0.5f;
        var ms = new MemoryStream();
        new BinaryFormatter().Serialize(ms, s);
        Console.Write(Convert.ToBase64String(ms.ToArray()));
    }
}

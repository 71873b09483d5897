/*
 * Turns linear progress into eased progress, and finds a curve from its written name. A name is
 * split into a direction and a family, which a table maps to an Ease value; that value later
 * selects the tweeny curve to run. Neither function changes any shared state, so they can be
 * called in any order.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

// The curve runs from 0 to 1, so the result serves directly as a blend factor: at t 0.25, InQuad
// gives 0.0625, OutQuad 0.4375 and InOutQuad 0.125.
float Evaluate(Ease ease, float t) {
    // Answering both ends here keeps them exact whatever rounding a curve has, and clamps stray
    // input: -0.5 gives 0 and 1.5 gives 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.f, 1.f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.f, 1.f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.f, 1.f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.f, 1.f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.f, 1.f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.f, 1.f);
        case Ease::InQuart:
            return E::quarticIn.run(t, 0.f, 1.f);
        case Ease::OutQuart:
            return E::quarticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuart:
            return E::quarticInOut.run(t, 0.f, 1.f);
        case Ease::InQuint:
            return E::quinticIn.run(t, 0.f, 1.f);
        case Ease::OutQuint:
            return E::quinticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuint:
            return E::quinticInOut.run(t, 0.f, 1.f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.f, 1.f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.f, 1.f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.f, 1.f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.f, 1.f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.f, 1.f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.f, 1.f);
        case Ease::InCirc:
            return E::circularIn.run(t, 0.f, 1.f);
        case Ease::OutCirc:
            return E::circularOut.run(t, 0.f, 1.f);
        case Ease::InOutCirc:
            return E::circularInOut.run(t, 0.f, 1.f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.f, 1.f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.f, 1.f);
        case Ease::InOutBounce:
            return E::bounceInOut.run(t, 0.f, 1.f);
        // Elastic and back curves leave 0..1 on the way, so callers must accept a factor somewhat
        // below 0 or above 1.
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.f, 1.f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.f, 1.f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.f, 1.f);
        case Ease::InBack:
            return E::backIn.run(t, 0.f, 1.f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.f, 1.f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.f, 1.f);
    }
    // Reached just for a value outside the enumerators; progress then stays linear.
    return t;
}

// Strips the name step by step: "easeInOutExpo" becomes "easeinoutexpo", then "inoutexpo", then
// direction "inout" with family "expo".
std::optional<Ease> EaseFromName(std::string_view name) {
    std::string n;
    // A plain char may be negative, which tolower does not accept, hence the cast to unsigned char
    // first.
    for (char c : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (n.rfind("ease", 0) == 0) n = n.substr(4);
    // Direction: in, out, inout.
    std::string dir;
    // "inout" has to be tried before "in", which would also match and leave "outexpo" as an
    // unknown family.
    for (const char* d : {"inout", "out", "in"}) {
        if (n.rfind(d, 0) == 0) {
            dir = d;
            n = n.substr(dir.size());
            break;
        }
    }
    // Linear has no direction, so "inLinear" is not accepted.
    if (n == "linear" && dir.empty()) return Ease::Linear;
    struct Family {
        const char* a;
        const char* b;
        Ease in, out, inout;
    };
    // Each row holds a short and a long spelling; a family with one spelling repeats it.
    static const Family families[] = {
        {"quad", "quadratic", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {"cubic", "cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {"quart", "quartic", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {"quint", "quintic", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {"sine", "sinusoidal", Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {"expo", "exponential", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {"circ", "circular", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {"bounce", "bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {"elastic", "elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {"back", "back", Ease::InBack, Ease::OutBack, Ease::InOutBack},
    };
    // A family without a direction, such as "quad", matches its row but returns from none of the
    // three tests, so it ends as unknown.
    for (const Family& f : families) {
        if (n != f.a && n != f.b) continue;
        if (dir == "in") return f.in;
        if (dir == "out") return f.out;
        if (dir == "inout") return f.inout;
    }
    return std::nullopt;
}

}  // namespace engine

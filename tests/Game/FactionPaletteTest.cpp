/*
 * Measures how far apart the faction colours look under three kinds of colour blindness and fails
 * when the closest safe pair falls below a limit. Colours are read straight from the asset JSON,
 * made linear, passed through a deficiency matrix, turned into Lab and compared pair by pair. The
 * difference formula and the matrices are first checked against known values, since the palette
 * result rests on them. The standard palette is measured the same way but only printed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"

namespace zarvel {

// The colour-blind safe palette: every two faction colours stay apart (CIEDE2000 of at least 20)
// under simulated protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009,
// severity 1.0), over every faction asset the game ships, and every faction has a mark of its own.
namespace {
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

struct Deficiency {
    const char* name;
    Mat3 m;  // applied to linear RGB
};
// Each row makes one output channel and sums to about 1, so greys stay grey: 0.152286 + 1.052583 -
// 0.204868 = 1.000001.
constexpr Deficiency DEFICIENCIES[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};
constexpr double MIN_DISTANCE = 20.0;
constexpr double PI = 3.14159265358979323846;

// Undoes the sRGB transfer curve for a channel in 0 to 1. The matrices work on linear light, where
// an encoded 0.5 is only about 0.214.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear sRGB (D65) to CIE L*a*b*.
Vec3 Lab(const Vec3& rgb) {
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    // A cube root with a straight line near black. At t = 0 the line gives 16/116, which makes L
    // exactly 116 * 16/116 - 16 = 0.
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    // Dividing by the D65 white point brings white to three ratios of about 1, so its L is 100 and
    // its a and b are about 0.
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// An sRGB colour as seen with a deficiency (none: as it is).
Vec3 Seen(const Color& c, const Deficiency* d) {
    Vec3 rgb = {Linear(c.r), Linear(c.g), Linear(c.b)};
    if (d) {
        Vec3 out{};
        // The matrices can leave the displayable range: pure green under protanopia gives red
        // 1.052583 and blue -0.048116, which become 1 and 0 before the Lab conversion.
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(d->m[i][0] * rgb[0] + d->m[i][1] * rgb[1] + d->m[i][2] * rgb[2],
                                0.0, 1.0);
        rgb = out;
    }
    return Lab(rgb);
}

double Degrees(double radians) {
    return radians * 180.0 / PI;
}
double Radians(double degrees) {
    return degrees * PI / 180.0;
}

// CIEDE2000 colour difference with kL = kC = kH = 1 (Sharma, Wu and Dalal 2005).
double Ciede2000(const Vec3& lab1, const Vec3& lab2) {
    const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches the a axis for weak colours: g is 0.5 at zero chroma, so a grows by half, and
    // falls towards 0 as chroma rises.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * lab1[1], a2 = (1.0 + g) * lab2[1];
    const double c1p = std::hypot(a1, lab1[2]), c2p = std::hypot(a2, lab2[2]);
    // Hue angle in degrees from 0 up to 360. A grey has no hue, and 0 stands in for it.
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) return 0.0;
        const double h = Degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
    const double dL = lab2[0] - lab1[0];
    const double dC = c2p - c1p;
    double dh = 0.0;
    // The hue step goes the short way round the circle: from 350 to 10 it is -340, then -340 + 360
    // = 20. With a grey on either side it stays 0.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0) dh -= 360.0;
        if (dh < -180.0) dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
    const double lMean = (lab1[0] + lab2[0]) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    // The mean hue must lie on the short arc too: 350 and 10 give (360 - 360) / 2 = 0, not 180. If
    // one colour is grey its hue is 0, so the plain sum is already the other colour's hue and is
    // not halved.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t =
        1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
        0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    // Largest at hue 275, in the blues, and close to 0 far from it. It feeds rt, the term that
    // ties the chroma and hue differences together there.
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

struct Faction {
    std::string file;
    Color standard;
    Color safe;
    std::string mark;
};

// Every FactionConfig asset that ships, whoever added it.
std::vector<Faction> ShippedFactions() {
    std::vector<Faction> out;
    const auto dir = std::filesystem::path(ZARVEL_ASSETS_DIR) / "Resources" / "Factions";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto json = nlohmann::json::parse(in);
        // The folder also holds assets of other types, such as the relationships, which have no
        // colours to compare.
        if (json.value("type", "") != "FactionConfig") continue;
        const auto& fields = json.at("fields");
        Faction f;
        f.file = entry.path().filename().string();
        f.standard = Color::FromHex(fields.value("factionColor", "#FFFFFF")).value_or(Color());
        // A faction without a safe colour of its own fails below, naming its file.
        f.safe = Color::FromHex(fields.value("safeColor", "#FFFFFF")).value_or(Color());
        EXPECT_TRUE(fields.contains("safeColor")) << f.file << ": no safeColor";
        f.mark = fields.value("mark", "");
        out.push_back(f);
    }
    // Directory order is unspecified. Sorting by file name keeps the reported pair and the first
    // holder of a mark the same on every machine.
    std::sort(out.begin(), out.end(),
              [](const Faction& a, const Faction& b) { return a.file < b.file; });
    return out;
}

struct Closest {
    // Larger than any real difference, so the first pair replaces it. With fewer than two factions
    // it would stay and pass the limit, which is why the palette test first asks for two.
    double distance = 1e9;
    std::string what;
};

// Finds the worst pair over all three deficiencies. Each pair is visited in one order only, which
// relies on the difference being symmetric.
Closest SmallestDistance(const std::vector<Faction>& factions, bool safe) {
    Closest closest;
    for (const Deficiency& d : DEFICIENCIES)
        for (size_t i = 0; i < factions.size(); ++i)
            for (size_t j = i + 1; j < factions.size(); ++j) {
                const Color& a = safe ? factions[i].safe : factions[i].standard;
                const Color& b = safe ? factions[j].safe : factions[j].standard;
                const double distance = Ciede2000(Seen(a, &d), Seen(b, &d));
                if (distance < closest.distance)
                    closest = {distance,
                               factions[i].file + " and " + factions[j].file + " under " + d.name};
            }
    return closest;
}
}  // namespace

// The published test pairs of the CIEDE2000 formula, so the check below measures what it says.
TEST(FactionPalette, Ciede2000MatchesThePublishedPairs) {
    struct Pair {
        Vec3 a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(Ciede2000(p.a, p.b), p.expected, 1e-4);
        // The swapped order proves the symmetry that the pair loop counts on.
        EXPECT_NEAR(Ciede2000(p.b, p.a), p.expected, 1e-4);
    }
    // Machado's matrices keep white white and black black.
    for (const Deficiency& d : DEFICIENCIES) {
        // A null deficiency skips the matrix, so this compares simulated white with plain white.
        EXPECT_NEAR(Ciede2000(Seen(Color(1, 1, 1, 1), &d), Seen(Color(1, 1, 1, 1), nullptr)), 0.0,
                    0.5)
            << d.name;
        EXPECT_NEAR(Seen(Color(0, 0, 0, 1), &d)[0], 0.0, 1e-9) << d.name;
    }
}

TEST(FactionPalette, TheSafeColoursStayApartUnderEveryDeficiency) {
    const std::vector<Faction> factions = ShippedFactions();
    ASSERT_GE(factions.size(), 2u);
    const Closest safe = SmallestDistance(factions, true);
    EXPECT_GE(safe.distance, MIN_DISTANCE) << safe.what;
    const Closest standard = SmallestDistance(factions, false);
    std::printf("smallest distance: safe palette %.2f (%s); standard palette %.2f (%s)\n",
                safe.distance, safe.what.c_str(), standard.distance, standard.what.c_str());
    // Colour is never the only cue: every faction has a mark of its own.
    std::set<std::string> marks;
    // The insert reports false when the mark is already in the set, so the message names the later
    // file of the two.
    for (const Faction& f : factions) {
        EXPECT_FALSE(f.mark.empty()) << f.file << ": no mark";
        EXPECT_TRUE(marks.insert(f.mark).second) << f.file << ": mark " << f.mark << " taken";
    }
}

}  // namespace zarvel

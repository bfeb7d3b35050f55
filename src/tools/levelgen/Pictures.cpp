// The pictures of the level set, drawn with a few shapes each. y = 0 is the bottom row.
#include "tools/levelgen/Pictures.h"

#include <cmath>

namespace LevelGen {
namespace {

using Points = std::vector<std::pair<float, float>>;

// A five-pointed star polygon.
Points Star(float cx, float cy, float outer, float inner, float turn = 0) {
    Points points;
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips at `outer`, odd ones the notches at `inner`. For Star(16, 15,
        // 12, 5), corner 0 is (16, 27) and corner 1 is about (13.1, 19.1).
        const float r = i % 2 == 0 ? outer : inner;
        // The added quarter turn puts corner 0 straight above the centre when `turn` is 0. Each
        // step is 36 degrees, so ten corners go once round.
        const float a = turn + 3.14159265f / 2 + static_cast<float>(i) * 3.14159265f / 5;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

// Here and in the functions below, later shapes cover earlier ones, so the order of the calls is
// part of the picture.
Canvas Sun() {
    Canvas c(Sky);
    // Eight rays, 45 degrees apart, run from radius 9 to 14, just outside the disc of radius 8.
    // Ray 0 goes from (25, 16) to (30, 16).
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4;
        c.Line(16 + 9 * std::cos(a), 16 + 9 * std::sin(a), 16 + 14 * std::cos(a), 16 + 14 * std::sin(a), 2.2f, Amber);
    }
    c.Disc(16, 16, 8, Yellow);
    return c;
}

Canvas Heart() {
    Canvas c(Cream);
    c.Disc(11, 19, 6.5f, Red);
    c.Disc(21, 19, 6.5f, Red);
    // The top edge, 4.6 to 27.4, nearly matches the outer sides of the two discs, 4.5 and 27.5, so
    // the lobes run into the point without a visible step.
    c.Polygon({{4.6f, 17}, {27.4f, 17}, {16, 4}}, Red);
    c.Rect(10, 15, 22, 19, Red);
    return c;
}

Canvas Apple() {
    Canvas c(White);
    c.Disc(12, 13, 8.5f, Red);
    c.Disc(20, 13, 8.5f, Red);
    // A disc in the background colour bites the dip into the top: the red reaches y = 20.5 at x =
    // 16 and this clears down to 19.5. The stem must come after it, or its foot would be cut away.
    c.Disc(16, 21.5f, 2, White);
    c.Line(16, 20, 17, 27, 2, Brown);
    c.Ellipse(21, 25, 4, 2, Green);
    return c;
}

Canvas Flower() {
    Canvas c(Sky);
    c.Line(16, 2, 16, 16, 2.2f, Green);
    c.Ellipse(11, 8, 4, 2, Green);
    c.Ellipse(21, 10, 4, 2, Green);
    // Five petals, 72 degrees apart, have their centres 6 from (16, 20), the first one straight up
    // at (16, 26). Their inner edges come within 1.5 of the middle, where the yellow disc of
    // radius 3.5 covers them.
    for (int i = 0; i < 5; ++i) {
        const float a = 3.14159265f / 2 + static_cast<float>(i) * 2 * 3.14159265f / 5;
        c.Disc(16 + 6 * std::cos(a), 20 + 6 * std::sin(a), 4.5f, Magenta);
    }
    c.Disc(16, 20, 3.5f, Yellow);
    return c;
}

Canvas Fish() {
    Canvas c(Blue);
    // The tail goes first so that the body, which starts at x = 5, covers its tip at x = 6 and the
    // two join.
    c.Polygon({{6, 16}, {1, 22}, {1, 10}}, Amber);
    c.Ellipse(16, 16, 11, 7, Amber);
    c.Polygon({{14, 22}, {20, 22}, {17, 26}}, Amber);
    c.Disc(22, 18, 1.6f, Black);
    c.Ring(26, 27, 0.8f, 1.6f, White);
    c.Ring(29, 23, 0.6f, 1.3f, White);
    return c;
}

Canvas Tree() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 4, DarkGreen);
    c.Rect(14, 4, 18, 14, Brown);
    // The crown's lower edge is at y = 13 and the trunk goes up to 14, so the overlap leaves no
    // sky between them.
    c.Disc(16, 21, 8, Green);
    c.Disc(10, 17, 5, Green);
    c.Disc(22, 17, 5, Green);
    return c;
}

Canvas House() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 4, Green);
    c.Rect(6, 5, 25, 16, Cream);
    // The roof is wider than the walls (3 to 29 against 6 to 25), which gives the eaves.
    c.Polygon({{3, 16.5f}, {29, 16.5f}, {16, 28}}, Red);
    c.Rect(14, 5, 18, 11, Brown);
    c.Rect(8, 10, 11, 13, Yellow);
    c.Rect(21, 10, 24, 13, Yellow);
    return c;
}

Canvas Mushroom() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 4, Green);
    c.Rect(12, 4, 19, 14, Beige);
    c.Ellipse(16, 15, 14, 11, Red);
    // Wiping rows 4 to 14 with sky cuts off the lower half of the ellipse, which spans y = 4 to
    // 26, and leaves a flat-bottomed cap.
    c.Rect(0, 4, 31, 14, Sky);
    // The wipe also covers the stem and the top row of the ground, so both are painted after it. A
    // change to either must be made in this pair.
    c.Rect(0, 0, 31, 4, Green);
    c.Rect(12, 4, 19, 14, Beige);
    c.Disc(10, 20, 2.2f, White);
    c.Disc(20, 22, 2.5f, White);
    c.Disc(15, 17, 1.6f, White);
    c.Disc(25, 17, 1.5f, White);
    return c;
}

Canvas Cherry() {
    Canvas c(Peach);
    // Both stalks end at (17, 26), where the leaf covers the join. Their lower ends lie inside the
    // cherries, which are drawn later and hide them.
    c.Line(10, 10, 17, 26, 1.6f, DarkGreen);
    c.Line(22, 9, 17, 26, 1.6f, DarkGreen);
    c.Ellipse(21, 27, 5, 2.2f, Green);
    c.Disc(9, 8, 5, Red);
    c.Disc(22, 7, 5, Red);
    return c;
}

Canvas Sailboat() {
    Canvas c(Sky);
    c.Disc(27, 27, 3.5f, Yellow);
    c.Rect(0, 0, 31, 6, Blue);
    // The hull reaches down to y = 4 while the sea rises to row 6, so the boat sits in the water
    // instead of on top of it.
    c.Polygon({{4, 9}, {28, 9}, {24, 4}, {8, 4}}, Brown);
    c.Line(16, 9, 16, 29, 1.2f, Brown);
    // The sails stop at x = 15 and x = 17 to leave the mast at 16 in view between them.
    c.Polygon({{15, 11}, {15, 28}, {5, 11}}, White);
    c.Polygon({{17, 11}, {17, 25}, {25, 11}}, White);
    return c;
}

Canvas StarPicture() {
    Canvas c(Purple);
    // The centre is at y = 15 because a star reaches further up than down: its top tip is at 27
    // and its lower tips at about 5.3, which puts its middle near 16.
    c.Polygon(Star(16, 15, 12, 5), Yellow);
    c.Disc(4, 27, 1, White);
    c.Disc(27, 28, 1.2f, White);
    c.Disc(28, 5, 1, White);
    c.Disc(5, 6, 1, White);
    return c;
}

Canvas Moon() {
    Canvas c(Black);
    c.Disc(14, 16, 10, Yellow);
    // The second disc has the background colour and cuts the full moon to a crescent, about 6.8
    // wide at its thickest. The small star lies partly inside this disc, so it has to be drawn
    // afterwards.
    c.Disc(19, 19, 9, Black);
    c.Polygon(Star(26, 26, 3, 1.3f), White);
    c.Disc(27, 13, 1, White);
    c.Disc(4, 4, 1, White);
    c.Ellipse(21, 4, 8, 2.2f, Lavender);
    c.Ellipse(7, 29, 6, 1.8f, Lavender);
    return c;
}

Canvas Butterfly() {
    Canvas c(Sky);
    c.Ellipse(9, 21, 7, 6, Magenta);
    c.Ellipse(23, 21, 7, 6, Magenta);
    c.Ellipse(10, 10, 5.5f, 5, Amber);
    c.Ellipse(22, 10, 5.5f, 5, Amber);
    c.Disc(8, 22, 2, White);
    c.Disc(24, 22, 2, White);
    // The upper wings just touch at x = 16 and the lower ones leave a gap of 1 there. The body,
    // 3.6 wide, covers that seam, so it comes after the wings.
    c.Ellipse(16, 16, 1.8f, 10, Black);
    c.Line(16, 25, 12, 30, 1, Black);
    c.Line(16, 25, 20, 30, 1, Black);
    return c;
}

Canvas Rocket() {
    Canvas c(Purple);
    c.Polygon({{11, 6}, {8, 2}, {8, 9}, {11, 12}}, Red);
    c.Polygon({{21, 6}, {24, 2}, {24, 9}, {21, 12}}, Red);
    c.Polygon({{13, 5}, {19, 5}, {16, 0}}, Amber);
    c.Ellipse(16, 15, 5, 11, White);
    // Background colour over rows 5 and 6 trims the narrow lower end of the hull, so that it ends
    // flat above the flame.
    c.Rect(11, 5, 21, 6, Purple);
    c.Polygon({{12, 22}, {20, 22}, {16, 29}}, Red);
    c.Disc(16, 15, 2.5f, Sky);
    return c;
}

Canvas IceCream() {
    Canvas c(Sky);
    c.Polygon({{9, 16}, {23, 16}, {16, 1}}, Tan);
    // The two waffle lines cross at (16, 9), on the middle line of the cone.
    c.Line(11, 14, 19, 6, 1, Brown);
    c.Line(21, 14, 13, 6, 1, Brown);
    // The scoops are stacked from the bottom up, each overlapping the one below. The first reaches
    // down to 11.5 and so hides the cone's flat rim at 16.
    c.Disc(16, 18, 6.5f, White);
    c.Disc(16, 24, 5.5f, Magenta);
    c.Disc(16, 30, 2, Red);
    return c;
}

Canvas Umbrella() {
    Canvas c(Lavender);
    c.Ellipse(16, 18, 14, 10, Red);
    // Wiping rows 8 to 17 leaves only the upper half of the ellipse as the canopy. The panels and
    // the handle start at y = 18 and are drawn after the wipe, which would otherwise erase the
    // handle.
    c.Rect(0, 8, 31, 17, Lavender);
    c.Polygon({{9, 18}, {14, 18}, {13, 27}}, Yellow);
    c.Polygon({{18, 18}, {23, 18}, {19, 27}}, Yellow);
    c.Line(16, 18, 16, 5, 1.3f, Black);
    c.Line(16, 5, 13, 3, 1.3f, Black);
    // Six slanted drops, 5.3 apart, start at x = 3 to 29.5. The third and fourth start at 13.6 and
    // 18.9, so they pass either side of the handle at 16.
    for (int i = 0; i < 6; ++i)
        c.Line(3 + 5.3f * static_cast<float>(i), 15, 2 + 5.3f * static_cast<float>(i), 12, 1, Sky);
    return c;
}

Canvas Balloon() {
    Canvas c(Sky);
    // The hills are centred on row 0 and reach from x = -6 to 38, so the drawing relies on the
    // canvas cutting shapes off at its edges.
    c.Ellipse(8, 0, 14, 5, Green);
    c.Ellipse(26, 0, 12, 6, Green);
    c.Line(16, 12, 14, 5, 1, Black);
    c.Ellipse(16, 20, 8, 9.5f, Red);
    c.Polygon({{14, 11}, {18, 11}, {16, 13}}, Red);
    c.Ellipse(12.5f, 23, 1.5f, 3, White);
    return c;
}

Canvas Snail() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 5, Green);
    c.Ellipse(17, 7, 13, 2.5f, Beige);
    c.Line(27, 7, 29, 15, 2.4f, Beige);
    c.Line(29, 15, 31, 19, 1, Beige);
    c.Line(29, 15, 26, 19, 1, Beige);
    c.Disc(15, 15, 9, Amber);
    // Both rings share the shell's centre and leave bands of amber between them: brown from 1.6 to
    // 2.8 and from 5 to 6.2, amber up to the rim at 9.
    c.Ring(15, 15, 5, 6.2f, Brown);
    c.Ring(15, 15, 1.6f, 2.8f, Brown);
    c.Disc(29, 15, 0.9f, Black);
    return c;
}

Canvas Duck() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 8, Blue);
    c.Ellipse(14, 11, 10, 6, Yellow);
    c.Polygon({{4, 12}, {1, 17}, {8, 13}}, Yellow);
    c.Disc(22, 20, 5, Yellow);
    c.Polygon({{26, 19}, {31, 19.5f}, {26, 22}}, Amber);
    c.Disc(23, 22, 1.1f, Black);
    // A second, lower layer of water covers the bottom rim of the body. Rows 6 to 8 keep the body
    // in front, so the duck seems to float.
    c.Rect(0, 0, 31, 5, Blue);
    return c;
}

Canvas Cactus() {
    Canvas c(Sky);
    c.Disc(26, 27, 3, Yellow);
    c.Rect(0, 0, 31, 6, Tan);
    c.Ellipse(16, 14, 4, 12, Green);
    // Each arm is an upright and a crossbar that overlap at the corner; move the two together or
    // the arm comes apart.
    c.Rect(6, 13, 9, 20, Green);
    c.Rect(6, 11, 13, 14, Green);
    c.Rect(23, 16, 26, 23, Green);
    c.Rect(19, 14, 26, 17, Green);
    // The sand is laid again up to row 4 to bury the rounded foot of the stem, which reaches down
    // to y = 2.
    c.Rect(0, 0, 31, 4, Tan);
    c.Line(16, 5, 16, 22, 1, DarkGreen);
    c.Disc(16, 26.5f, 2, Magenta);
    return c;
}

Canvas Castle() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 3, Green);
    c.Rect(5, 4, 26, 18, Lavender);
    c.Rect(3, 4, 9, 23, Lavender);
    c.Rect(22, 4, 28, 23, Lavender);
    for (int x = 3; x <= 27; x += 4) c.Rect(x, 24, x + 1, 25, Lavender);
    // Blocks two columns wide at x = 11, 14, 17 and 20 stand on the wall, whose top row is 18,
    // with one column between them. They stay clear of the towers, which end at 9 and start again
    // at 22.
    for (int x = 11; x <= 20; x += 3) c.Rect(x, 19, x + 1, 20, Lavender);
    c.Rect(13, 4, 18, 11, Brown);
    c.Rect(5, 15, 6, 18, Black);
    c.Rect(25, 15, 26, 18, Black);
    c.Line(6, 25, 6, 30, 0.9f, Black);
    c.Polygon({{6.5f, 30}, {6.5f, 27}, {10, 28.5f}}, Red);
    c.Line(25, 25, 25, 30, 0.9f, Black);
    c.Polygon({{25.5f, 30}, {25.5f, 27}, {29, 28.5f}}, Red);
    return c;
}

Canvas Bee() {
    Canvas c(Sky);
    c.Ellipse(11, 22, 6, 4, White);
    c.Ellipse(19, 23, 6, 4, White);
    c.Ellipse(15, 13, 10, 7, Yellow);
    // Only yellow cells turn black, so the stripes follow the curve of the body and leave the
    // wings and sky in these columns alone. They fall on columns 9-10, 14-15 and 19-20.
    for (int x = 9; x <= 19; x += 5) c.Recolor(x, 5, x + 1, 21, Yellow, Black);
    c.Disc(24, 14, 1.3f, Black);
    c.Polygon({{4, 13}, {1, 14}, {4, 11}}, Black);
    return c;
}

Canvas Bird() {
    Canvas c(Sky);
    c.Line(0, 6, 31, 9, 2.2f, Brown);
    c.Ellipse(4, 9, 3, 1.5f, Green);
    c.Ellipse(27, 11, 3, 1.5f, Green);
    c.Ellipse(14, 16, 9, 7, Brown);
    c.Ellipse(17, 14, 6, 5, Red);
    c.Disc(21, 22, 5, Brown);
    c.Polygon({{25, 22}, {30, 21}, {25, 20}}, Amber);
    c.Disc(22, 23, 1, Black);
    c.Polygon({{6, 17}, {0, 21}, {1, 15}}, Brown);
    // The feet end at y = 7, on the sloping branch, whose middle is at about 7.2 under x = 12 and
    // 7.7 under x = 18. If the branch moves, the legs must follow.
    c.Line(13, 9, 12, 7, 1, Amber);
    c.Line(17, 9, 18, 7, 1, Amber);
    return c;
}

Canvas Whale() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 12, Blue);
    c.Ellipse(15, 12, 12, 7, Cyan);
    c.Polygon({{26, 13}, {31, 19}, {31, 10}}, Cyan);
    // Water is painted again up to row 6 to hide the lower rim of the body, which reaches y = 5,
    // while the body stays in front of the sea above that.
    c.Rect(0, 0, 31, 6, Blue);
    c.Disc(8, 13, 1.2f, Black);
    c.Line(13, 19, 13, 24, 1, White);
    c.Line(13, 24, 10, 27, 1, White);
    c.Line(13, 24, 16, 27, 1, White);
    return c;
}

Canvas Car() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 4, DarkGreen);
    c.Rect(2, 7, 29, 14, Red);
    c.Polygon({{8, 14}, {24, 14}, {21, 21}, {11, 21}}, Red);
    c.Polygon({{10, 14.5f}, {15, 14.5f}, {15, 19.5f}, {12, 19.5f}}, White);
    c.Polygon({{17, 14.5f}, {22, 14.5f}, {20, 19.5f}, {17, 19.5f}}, White);
    // The wheels reach down to y = 3.5, just into the road, and are drawn after the body so that
    // they cover its lower edge at 7.
    c.Disc(8, 7, 3.5f, Black);
    c.Disc(24, 7, 3.5f, Black);
    c.Disc(8, 7, 1.3f, Lavender);
    c.Disc(24, 7, 1.3f, Lavender);
    c.Rect(28, 10, 29, 11, Yellow);
    return c;
}

Canvas Teacup() {
    Canvas c(Peach);
    c.Ellipse(16, 5, 13, 2.5f, Teal);
    // The handle is a whole ring, drawn before the cup. The cup's side is at about x = 25.3 at
    // this height and hides the left half, so only the outer loop shows.
    c.Ring(25, 14, 2.2f, 4, White);
    c.Polygon({{5, 20}, {27, 20}, {23, 6}, {9, 6}}, White);
    c.Ellipse(16, 19.5f, 11, 1.6f, Brown);
    c.Rect(8, 12, 24, 13, Blue);
    c.Line(12, 23, 14, 29, 1.2f, White);
    c.Line(19, 23, 17, 29, 1.2f, White);
    return c;
}

Canvas Pear() {
    Canvas c(Cream);
    c.Disc(16, 10, 9, Green);
    c.Disc(16, 19, 5.5f, Green);
    c.Ellipse(11, 9, 2.5f, 3, Red);
    c.Line(16, 23, 17, 28, 1.5f, Brown);
    c.Ellipse(21, 27, 4, 1.8f, DarkGreen);
    return c;
}

Canvas Rain() {
    Canvas c(Sky);
    c.Disc(9, 21, 5, Lavender);
    c.Disc(16, 24, 7, White);
    c.Disc(23, 21, 5, White);
    c.Rect(6, 17, 27, 20, White);
    // Shades the underside of the cloud. Only white cells change, so this has to come after the
    // white shapes, and the sky beside them keeps its colour.
    c.Recolor(0, 17, 31, 18, White, Lavender);
    c.Polygon({{16, 16}, {20, 16}, {15, 9}, {18, 9}, {13, 2}, {15, 8}, {12, 8}}, Yellow);
    // The columns skip the middle, where the lightning spans x = 12 to 20. Each drop leans one
    // cell to the left over a fall of two.
    for (float x : {6.0f, 11.0f, 23.0f, 28.0f})
        for (float y : {6.0f, 12.0f}) c.Line(x, y + 2, x - 1, y, 1.1f, Blue);
    return c;
}

Canvas Snowman() {
    Canvas c(Blue);
    c.Rect(0, 0, 31, 3, White);
    c.Disc(16, 9, 7, White);
    c.Disc(16, 19, 5, White);
    c.Rect(9, 22, 23, 23, Black);
    c.Rect(11, 24, 21, 30, Black);
    // The scarf lies over the neck, where the head reaches down to 14 and the body up to 16.
    c.Rect(10, 14, 22, 15, Red);
    c.Rect(18, 10, 20, 14, Red);
    c.Disc(14, 20, 0.9f, Black);
    c.Disc(18, 20, 0.9f, Black);
    c.Polygon({{16, 18}, {16, 19.5f}, {21, 18.5f}}, Amber);
    c.Disc(16, 10, 0.9f, Black);
    c.Disc(16, 6, 0.9f, Black);
    return c;
}

Canvas Lighthouse() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 5, Blue);
    c.Ellipse(14, 5, 10, 3, Brown);
    c.Polygon({{10, 6}, {18, 6}, {17, 23}, {11, 23}}, White);
    // Red bands three rows high start at y = 8, 14 and 20. The call spans the full width, yet only
    // white cells change, so the bands taper with the tower.
    for (int y = 8; y < 22; y += 6) c.Recolor(0, y, 31, y + 2, White, Red);
    c.Rect(10, 24, 18, 27, Yellow);
    c.Polygon({{9, 28}, {19, 28}, {14, 31}}, Red);
    c.Polygon({{19, 26.5f}, {31, 29}, {31, 23}}, Yellow);
    return c;
}

Canvas Tulip() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 3, DarkGreen);
    c.Line(16, 3, 16, 18, 2, Green);
    c.Polygon({{16, 4}, {8, 15}, {9, 10}}, Green);
    c.Polygon({{16, 4}, {24, 13}, {22, 9}}, Green);
    c.Ellipse(16, 21, 6, 6, Red);
    // Three petal tips at y = 29 with dips to 25 between them. The base lies at y = 21, where the
    // ellipse is widest (10 to 22), so the sides run on straight.
    c.Polygon({{10, 21}, {10, 29}, {13, 25}, {16, 29}, {19, 25}, {22, 29}, {22, 21}}, Red);
    return c;
}

Canvas Crab() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 9, Peach);
    // Legs left of the middle slant left and the others right: x = 8 ends at 4 and x = 24 at 28.
    // Their upper ends are hidden by the body, drawn next.
    for (float x : {8.0f, 11.0f, 21.0f, 24.0f}) c.Line(x, 12, x + (x < 16 ? -4 : 4), 6, 1.4f, Red);
    c.Ellipse(16, 13, 9, 5, Red);
    c.Line(9, 15, 6, 21, 1.5f, Red);
    c.Line(23, 15, 26, 21, 1.5f, Red);
    c.Disc(6, 23, 3, Red);
    c.Disc(26, 23, 3, Red);
    // Sky-coloured triangles cut the openings into the claws, so they must follow the claw discs.
    c.Polygon({{6, 23}, {9, 26}, {9, 23}}, Sky);
    c.Polygon({{26, 23}, {23, 26}, {23, 23}}, Sky);
    c.Line(13, 17, 13, 20, 1, Red);
    c.Line(19, 17, 19, 20, 1, Red);
    c.Disc(13, 21, 1.5f, White);
    c.Disc(19, 21, 1.5f, White);
    c.Set(13, 21, Black);
    c.Set(19, 21, Black);
    return c;
}

Canvas Owl() {
    Canvas c(Purple);
    c.Line(0, 4, 31, 4, 2, DarkBrown);
    c.Ellipse(16, 15, 9, 11, Brown);
    c.Ellipse(16, 12, 6, 7, Beige);
    c.Polygon({{8, 23}, {9, 29}, {12, 25}}, Brown);
    c.Polygon({{24, 23}, {23, 29}, {20, 25}}, Brown);
    c.Disc(12.5f, 20, 3.2f, Yellow);
    c.Disc(19.5f, 20, 3.2f, Yellow);
    c.Disc(12.5f, 20, 1.3f, Black);
    c.Disc(19.5f, 20, 1.3f, Black);
    c.Polygon({{15, 18}, {17, 18}, {16, 15}}, Amber);
    return c;
}

Canvas Turtle() {
    Canvas c(Sky);
    c.Disc(6, 26, 3.5f, Yellow);
    c.Ellipse(22, 25, 6, 2.5f, White);
    c.Rect(0, 0, 31, 5, Tan);
    c.Disc(27, 11, 3, Green);
    c.Ellipse(8, 6, 2, 2, Green);
    c.Ellipse(22, 6, 2, 2, Green);
    c.Ellipse(15, 11, 11, 7, DarkGreen);
    // Sand up to row 6 flattens the underside of the shell. It also covers most of the feet, which
    // are therefore drawn again below, a little flatter and in front of the shell.
    c.Rect(0, 2, 31, 6, Tan);
    c.Ellipse(8, 6, 2, 1.5f, Green);
    c.Ellipse(22, 6, 2, 1.5f, Green);
    c.Ring(15, 11, 3, 4, Green);
    c.Line(6, 13, 24, 13, 1, Green);
    c.Disc(28, 12, 0.8f, Black);
    return c;
}

Canvas CatFace() {
    Canvas c(Lavender);
    c.Polygon({{5, 18}, {6, 30}, {14, 24}}, Amber);
    c.Polygon({{27, 18}, {26, 30}, {18, 24}}, Amber);
    c.Ellipse(16, 15, 12, 10, Amber);
    c.Ellipse(16, 10, 6, 4, White);
    c.Ellipse(11, 17, 2.5f, 2.5f, Green);
    c.Ellipse(21, 17, 2.5f, 2.5f, Green);
    // The same x at both ends gives a slit pupil one column wide.
    c.Rect(11, 15, 11, 19, Black);
    c.Rect(21, 15, 21, 19, Black);
    c.Polygon({{14, 13}, {18, 13}, {16, 11}}, Magenta);
    c.Line(1, 12, 10, 11, 0.8f, Black);
    c.Line(31, 12, 22, 11, 0.8f, Black);
    return c;
}

Canvas Penguin() {
    Canvas c(Sky);
    c.Rect(0, 0, 31, 3, White);
    c.Ellipse(16, 14, 8, 11, Black);
    c.Ellipse(16, 12, 5, 8, White);
    c.Disc(13.5f, 21, 1.5f, White);
    c.Disc(18.5f, 21, 1.5f, White);
    // The pupils sit in the cells nearer the beak, 14 and 18, beside eye centres at 13.5 and 18.5.
    c.Set(14, 21, Black);
    c.Set(18, 21, Black);
    c.Polygon({{14, 19}, {18, 19}, {16, 16}}, Amber);
    c.Ellipse(12, 3, 3, 1.3f, Amber);
    c.Ellipse(20, 3, 3, 1.3f, Amber);
    return c;
}

Canvas Strawberry() {
    Canvas c(Cream);
    c.Polygon({{5, 21}, {27, 21}, {23, 9}, {16, 2}, {9, 9}}, Red);
    c.Disc(10, 19, 5, Red);
    c.Disc(22, 19, 5, Red);
    // Seeds sit on a staggered grid: rows 6 and 14 start at x = 10, rows 10 and 18 at x = 8. The
    // test for red lets the loops run past the edge of the fruit without marking the background.
    for (int y = 6; y <= 18; y += 4)
        for (int x = 8 + (y / 4) % 2 * 2; x <= 24; x += 4)
            if (c.At(x, y) == Red) c.Set(x, y, Yellow);
    c.Polygon({{8, 23}, {16, 20}, {24, 23}, {19, 25}, {16, 23}, {13, 25}}, Green);
    c.Line(16, 23, 16, 28, 1.5f, Green);
    return c;
}

Canvas Watermelon() {
    Canvas c(Sky);
    c.Disc(26, 27, 3, Yellow);
    // Three nested triangles share the top edge at y = 25, so the green and cream rind shows only
    // along the two slanting sides.
    c.Polygon({{0, 25}, {32, 25}, {16, 3}}, Green);
    c.Polygon({{3, 25}, {29, 25}, {16, 6.5f}}, Cream);
    c.Polygon({{5.5f, 25}, {26.5f, 25}, {16, 9.5f}}, Red);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 22}, {16, 22}, {22, 22}, {13, 18}, {19, 18}, {16, 14}})
        c.Set(x, y, Black);
    return c;
}

Canvas PalmIsland() {
    Canvas c(Sky);
    c.Disc(5, 27, 3, Yellow);
    c.Rect(0, 0, 31, 6, Blue);
    c.Ellipse(16, 5, 11, 3, Tan);
    c.Line(15, 6, 19, 22, 2, Brown);
    // All four fronds have a corner at (19, 22), the upper end of the trunk; move that point in
    // every one of them if the trunk changes.
    c.Polygon({{19, 22}, {9, 19}, {14, 24}}, Green);
    c.Polygon({{19, 22}, {29, 18}, {24, 24}}, Green);
    c.Polygon({{19, 22}, {12, 28}, {19, 26}}, Green);
    c.Polygon({{19, 22}, {27, 28}, {21, 26}}, Green);
    return c;
}

Canvas HotAirBalloon() {
    Canvas c(Sky);
    c.Ellipse(6, 8, 5, 2, White);
    c.Ellipse(27, 24, 4, 1.8f, White);
    c.Ellipse(16, 21, 9, 9, Red);
    c.Polygon({{8, 19}, {24, 19}, {18, 11}, {14, 11}}, Red);
    // The stripes are recoloured through the full height, but only where the canvas is red, so
    // they take the balloon's outline. Columns 10-13 and 19-22 mirror each other about x = 16.
    c.Recolor(10, 0, 13, 31, Red, Yellow);
    c.Recolor(19, 0, 22, 31, Red, Yellow);
    c.Line(13.5f, 12, 14, 6, 1.2f, Brown);
    c.Line(18.5f, 12, 18, 6, 1.2f, Brown);
    c.Rect(13, 2, 19, 6, Brown);
    return c;
}

Canvas Cupcake() {
    Canvas c(Peach);
    c.Polygon({{8, 14}, {24, 14}, {21, 3}, {11, 3}}, Brown);
    c.Disc(11, 16, 4, Magenta);
    c.Disc(21, 16, 4, Magenta);
    c.Disc(16, 19, 6, Magenta);
    c.Rect(8, 14, 24, 15, Magenta);
    c.Disc(16, 26.5f, 2.2f, Red);
    // Unlike the strawberry's seeds, these sprinkles are set without checking the colour beneath,
    // so the points have to be moved by hand if the icing changes shape.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{12, 17}, {19, 20}, {15, 22}, {21, 16}, {9, 15}})
        c.Set(x, y, Yellow);
    return c;
}

Canvas Frog() {
    Canvas c(Sky);
    c.Ellipse(16, 4, 15, 4, DarkGreen);
    c.Ellipse(16, 12, 11, 7, Green);
    c.Disc(10, 19, 4, Green);
    c.Disc(22, 19, 4, Green);
    c.Disc(10, 19.5f, 2.3f, White);
    c.Disc(22, 19.5f, 2.3f, White);
    c.Disc(10, 19.5f, 1, Black);
    c.Disc(22, 19.5f, 1, Black);
    c.Line(11, 11, 21, 11, 1, Red);
    return c;
}

Canvas Sunflower() {
    Canvas c(Sky);
    c.Line(16, 0, 16, 14, 2, Green);
    c.Ellipse(11, 6, 4, 1.8f, DarkGreen);
    c.Ellipse(21, 8, 4, 1.8f, DarkGreen);
    // Ten petals of radius 3 have centres 7 from the middle, about 4.3 apart, so they overlap into
    // a closed ring. The brown disc covers their inner edges, which come within 4 of the middle.
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 5;
        c.Ellipse(16 + 7 * std::cos(a), 20 + 7 * std::sin(a), 3, 3, Yellow);
    }
    c.Disc(16, 20, 5, Brown);
    return c;
}

Canvas Lollipop() {
    Canvas c(Lavender);
    c.Line(16, 2, 16, 15, 2, Beige);
    c.Disc(16, 20, 9, White);
    // Red rings span radius 1.5 to 2.8, 4.1 to 5.4 and 6.7 to 8, with white gaps of 1.3 between
    // them and a white rim out to 9.
    for (int i = 0; i < 3; ++i)
        c.Ring(16, 20, 1.5f + 2.6f * static_cast<float>(i), 2.8f + 2.6f * static_cast<float>(i), Red);
    c.Polygon({{16, 20}, {25, 25}, {25, 29}}, Red);
    return c;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. It holds functions, not finished canvases: each call to `draw` paints a new one. The
// order of the entries is the order of the levels, so adding one anywhere but at the end shifts
// those after it.
const std::vector<PictureDrawing>& Pictures() {
    static const std::vector<PictureDrawing> pictures = {
        {"Sun", Sun},
        {"Heart", Heart},
        {"Apple", Apple},
        {"Flower", Flower},
        {"Fish", Fish},
        {"Tree", Tree},
        {"House", House},
        {"Mushroom", Mushroom},
        {"Cherry", Cherry},
        {"Sailboat", Sailboat},
        {"Star", StarPicture},
        {"Moon", Moon},
        {"Butterfly", Butterfly},
        {"Rocket", Rocket},
        {"IceCream", IceCream},
        {"Umbrella", Umbrella},
        {"Balloon", Balloon},
        {"Snail", Snail},
        {"Duck", Duck},
        {"Cactus", Cactus},
        {"Castle", Castle},
        {"Bee", Bee},
        {"Bird", Bird},
        {"Whale", Whale},
        {"Car", Car},
        {"Teacup", Teacup},
        {"Pear", Pear},
        {"Rain", Rain},
        {"Snowman", Snowman},
        {"Lighthouse", Lighthouse},
        {"Tulip", Tulip},
        {"Crab", Crab},
        {"Owl", Owl},
        {"Turtle", Turtle},
        {"CatFace", CatFace},
        {"Penguin", Penguin},
        {"Strawberry", Strawberry},
        {"Watermelon", Watermelon},
        {"PalmIsland", PalmIsland},
        {"HotAirBalloon", HotAirBalloon},
        {"Cupcake", Cupcake},
        {"Frog", Frog},
        {"Sunflower", Sunflower},
        {"Lollipop", Lollipop},
    };
    return pictures;
}

}  // namespace LevelGen

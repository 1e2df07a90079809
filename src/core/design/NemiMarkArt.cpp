#include "core/design/NemiMarkArt.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <map>

namespace nemi {

bool NemiMarkPaint::Radial::elliptical() const
{
    return std::abs(rx - ry) > 0.01;
}

namespace NemiMarkArt {

namespace {

// The art is a ginger tabby like the built-in cat, in a white sticker edge,
// drawn on a 1024-unit canvas whose square frame is given in the header.
// Every shape is written as path data and parsed once; shapes shared by
// faces (cheeks, eyes, the plain mouth) are one string.

using MarkStop = NemiMarkPaint::Stop;

constexpr std::uint32_t edgeWhite = 0xFFFFFF;
constexpr std::uint32_t line = 0x4A2B1C;
constexpr std::uint32_t stripe = 0xD4742C;
constexpr std::uint32_t cream = 0xFFEED8;

NemiMarkPaint solidMark(std::uint32_t rgb)
{
    return {NemiMarkPaint::Solid{rgb}};
}

NemiMarkPaint linear(QPointF from, QPointF to, std::vector<MarkStop> stops)
{
    return {NemiMarkPaint::Linear{from, to, std::move(stops)}};
}

NemiMarkPaint radial(QPointF center, double rx, double ry, std::vector<MarkStop> stops)
{
    return {NemiMarkPaint::Radial{center, rx, ry, std::move(stops)}};
}

// The shared paints.
struct Paints {
    NemiMarkPaint fur = radial({470, 470}, 470, 470, {{0, 0xFFCF94, 1}, {0.55, 0xF5A55A, 1}, {1, 0xE2843A, 1}});
    NemiMarkPaint sideShade = linear({690, 520}, {860, 640}, {{0, 0xC8641E, 0}, {1, 0xC8641E, 0.5}});
    NemiMarkPaint leftInnerEar = linear({280, 230}, {360, 400}, {{0, 0xF59AA3, 1}, {1, 0xFFCDC4, 1}});
    NemiMarkPaint rightInnerEar = linear({744, 230}, {664, 400}, {{0, 0xF59AA3, 1}, {1, 0xFFCDC4, 1}});
    NemiMarkPaint chinShade = linear({512, 560}, {512, 872}, {{0, 0xB85A1A, 0}, {1, 0xB85A1A, 0.28}});
    NemiMarkPaint foreheadPatch = radial({512, 420}, 140, 90, {{0, cream, 0.9}, {1, cream, 0}});
    NemiMarkPaint nose = linear({512, 616}, {512, 658}, {{0, 0xFFB3BA, 1}, {1, 0xE97D8B, 1}});
    NemiMarkPaint leftCheek
        = radial({300, 652}, 62, 40, {{0, 0xFF8A8A, 0.5}, {0.6, 0xFF9A9A, 0.25}, {1, 0xFF9A9A, 0}});
    NemiMarkPaint rightCheek
        = radial({724, 652}, 62, 40, {{0, 0xFF8A8A, 0.5}, {0.6, 0xFF9A9A, 0.25}, {1, 0xFF9A9A, 0}});
    NemiMarkPaint leftEye = radial({380, 530}, 64, 74, {{0, 0x6B4630, 1}, {0.55, 0x2B1B13, 1}, {1, 0x1B100B, 1}});
    NemiMarkPaint leftEyeGlow = radial({392, 596}, 40, 26, {{0, 0xF6B26B, 0.6}, {1, 0xF6B26B, 0}});
    NemiMarkPaint rightEye = radial({620, 530}, 64, 74, {{0, 0x6B4630, 1}, {0.55, 0x2B1B13, 1}, {1, 0x1B100B, 1}});
    NemiMarkPaint rightEyeGlow = radial({632, 596}, 40, 26, {{0, 0xF6B26B, 0.6}, {1, 0xF6B26B, 0}});
    NemiMarkPaint tongue = linear({512, 684}, {512, 722}, {{0, 0xFF9AA5, 1}, {1, 0xE8697B, 1}});
    NemiMarkPaint leftBlush
        = radial({300, 652}, 62, 40, {{0, 0xFF7A7A, 0.75}, {0.6, 0xFF8A8A, 0.4}, {1, 0xFF8A8A, 0}});
    NemiMarkPaint rightBlush
        = radial({724, 652}, 62, 40, {{0, 0xFF7A7A, 0.75}, {0.6, 0xFF8A8A, 0.4}, {1, 0xFF8A8A, 0}});
    NemiMarkPaint openTongue = linear({512, 694}, {512, 716}, {{0, 0xFF9AA5, 1}, {1, 0xE8697B, 1}});
};

// The shapes, as path data.
namespace shape {

constexpr QStringView leftEar = u"M 214 560 C 196 440 206 300 236 222 C 246 196 270 186 292 200 "
                                u"C 352 236 404 276 446 330 L 420 470 Z";
constexpr QStringView rightEar = u"M 810 560 C 828 440 818 300 788 222 C 778 196 754 186 732 200 "
                                 u"C 672 236 620 276 578 330 L 604 470 Z";
constexpr QStringView head = u"M 512 318 C 700 318 846 420 858 590 C 868 740 770 858 610 868 "
                             u"C 560 872 464 872 414 868 C 254 858 156 740 166 590 C 178 420 324 318 512 318 Z";
constexpr QStringView sideShade = u"M 858 590 C 868 740 770 858 610 868 C 740 800 800 700 800 590 "
                                  u"C 800 470 740 390 660 340 C 760 372 850 460 858 590 Z "
                                  u"M 788 222 C 818 300 828 440 810 560 L 760 520 C 770 420 770 300 788 222 Z";
constexpr QStringView leftInnerEar = u"M 262 420 C 254 350 258 282 276 238 C 282 226 292 224 300 232 "
                                     u"C 344 268 382 300 410 336 C 360 350 300 380 262 420 Z";
constexpr QStringView rightInnerEar = u"M 762 420 C 770 350 766 282 748 238 C 742 226 732 224 724 232 "
                                      u"C 680 268 642 300 614 336 C 664 350 724 380 762 420 Z";
constexpr QStringView leftTuft = u"M 286 300 Q 306 334 340 356";
constexpr QStringView rightTuft = u"M 738 300 Q 718 334 684 356";
constexpr QStringView foreheadPatch = u"M 652 420 C 652 469.71 589.32 510 512 510 C 434.68 510 372 469.71 372 420 "
                                      u"C 372 370.29 434.68 330 512 330 C 589.32 330 652 370.29 652 420 Z";
constexpr QStringView sideHighlight = u"M 206 470 C 192 520 190 580 200 640";
constexpr QStringView leftStripe = u"M 470 346 Q 474 372 480 396";
constexpr QStringView middleStripe = u"M 512 340 L 512 392";
constexpr QStringView rightStripe = u"M 554 346 Q 550 372 544 396";

constexpr QStringView nose = u"M 484 626 C 484 612 540 612 540 626 C 540 640 524 656 512 658 "
                             u"C 500 656 484 640 484 626 Z";
constexpr QStringView noseHighlight = u"M 510 625 C 510 627.76 505.52 630 500 630 C 494.48 630 490 627.76 490 625 "
                                      u"C 490 622.24 494.48 620 500 620 C 505.52 620 510 622.24 510 625 Z";
constexpr QStringView leftWhiskers = u"M 300 662 Q 250 652 196 660 M 300 690 Q 252 696 204 718";
constexpr QStringView rightWhiskers = u"M 724 662 Q 774 652 828 660 M 724 690 Q 772 696 820 718";

constexpr QStringView leftCheek = u"M 362 652 C 362 674.09 334.24 692 300 692 C 265.76 692 238 674.09 238 652 "
                                  u"C 238 629.91 265.76 612 300 612 C 334.24 612 362 629.91 362 652 Z";
constexpr QStringView rightCheek = u"M 786 652 C 786 674.09 758.24 692 724 692 C 689.76 692 662 674.09 662 652 "
                                   u"C 662 629.91 689.76 612 724 612 C 758.24 612 786 629.91 786 652 Z";
constexpr QStringView leftEye = u"M 442 552 C 442 584.03 419.62 610 392 610 C 364.38 610 342 584.03 342 552 "
                                u"C 342 519.97 364.38 494 392 494 C 419.62 494 442 519.97 442 552 Z";
constexpr QStringView rightEye = u"M 682 552 C 682 584.03 659.62 610 632 610 C 604.38 610 582 584.03 582 552 "
                                 u"C 582 519.97 604.38 494 632 494 C 659.62 494 682 519.97 682 552 Z";
constexpr QStringView leftShine = u"M 389 530 C 389 540.49 381.39 549 372 549 C 362.61 549 355 540.49 355 530 "
                                  u"C 355 519.51 362.61 511 372 511 C 381.39 511 389 519.51 389 530 Z";
constexpr QStringView leftSparkle = u"M 416 578 C 416 582.42 412.42 586 408 586 C 403.58 586 400 582.42 400 578 "
                                    u"C 400 573.58 403.58 570 408 570 C 412.42 570 416 573.58 416 578 Z";
constexpr QStringView rightShine = u"M 629 530 C 629 540.49 621.39 549 612 549 C 602.61 549 595 540.49 595 530 "
                                   u"C 595 519.51 602.61 511 612 511 C 621.39 511 629 519.51 629 530 Z";
constexpr QStringView rightSparkle = u"M 656 578 C 656 582.42 652.42 586 648 586 C 643.58 586 640 582.42 640 578 "
                                     u"C 640 573.58 643.58 570 648 570 C 652.42 570 656 573.58 656 578 Z";
// The highlights of a gaze up and to the right.
constexpr QStringView leftShineUp = u"M 403 520 C 403 530.49 395.39 539 386 539 C 376.61 539 369 530.49 369 520 "
                                    u"C 369 509.51 376.61 501 386 501 C 395.39 501 403 509.51 403 520 Z";
constexpr QStringView leftSparkleUp = u"M 424 564 C 424 568.42 420.42 572 416 572 C 411.58 572 408 568.42 408 564 "
                                      u"C 408 559.58 411.58 556 416 556 C 420.42 556 424 559.58 424 564 Z";
constexpr QStringView rightShineUp = u"M 643 520 C 643 530.49 635.39 539 626 539 C 616.61 539 609 530.49 609 520 "
                                     u"C 609 509.51 616.61 501 626 501 C 635.39 501 643 509.51 643 520 Z";
constexpr QStringView rightSparkleUp = u"M 664 564 C 664 568.42 660.42 572 656 572 C 651.58 572 648 568.42 648 564 "
                                       u"C 648 559.58 651.58 556 656 556 C 660.42 556 664 559.58 664 564 Z";

constexpr QStringView mouth = u"M 462 668 Q 486 700 512 672 Q 538 700 562 668";
constexpr QStringView tongue = u"M 494 686 C 494 728 530 728 530 686 Z";
constexpr QStringView tongueLine = u"M 512 692 L 512 710";
constexpr QStringView cockedBrow = u"M 604 470 Q 632 450 662 464";

constexpr QStringView thinkingLeftBrow = u"M 356 474 Q 384 464 414 472";
constexpr QStringView thinkingRightBrow = u"M 602 440 Q 634 414 666 432";
constexpr QStringView thinkingMouth = u"M 500 690 Q 522 684 548 688";

constexpr QStringView workingLeftBrow = u"M 352 466 Q 388 468 420 484";
constexpr QStringView workingRightBrow = u"M 672 466 Q 636 468 604 484";

constexpr QStringView leftClosedUp = u"M 348 566 Q 392 512 436 566";
constexpr QStringView rightClosedUp = u"M 588 566 Q 632 512 676 566";
constexpr QStringView openMouth = u"M 470 670 Q 512 680 554 670 C 552 726 472 726 470 670 Z";
constexpr QStringView openTongue = u"M 486 704 C 500 692 524 692 538 704 C 530 716 494 716 486 704 Z";

constexpr QStringView leftClosedDown = u"M 350 552 Q 392 584 434 552";
constexpr QStringView rightClosedDown = u"M 590 552 Q 632 584 674 552";

constexpr QStringView worriedLeftBrow = u"M 352 490 Q 382 482 418 462";
constexpr QStringView worriedRightBrow = u"M 672 490 Q 642 482 606 462";
constexpr QStringView wavyMouth = u"M 470 694 Q 486 682 502 694 Q 518 706 534 694 Q 548 684 560 692";

} // namespace shape

NemiMarkLayer filled(QStringView data, const NemiMarkPaint& paint, double opacity = 1)
{
    NemiMarkLayer layer;
    layer.path = NemiSVGPath::parseOrEmpty(data);
    layer.fill = paint;
    layer.opacity = opacity;
    return layer;
}

NemiMarkLayer stroked(QStringView data, std::uint32_t rgb, double width, double strokeOpacity = 1)
{
    NemiMarkLayer layer;
    layer.path = NemiSVGPath::parseOrEmpty(data);
    layer.stroke = solidMark(rgb);
    layer.strokeWidth = width;
    layer.strokeOpacity = strokeOpacity;
    return layer;
}

NemiMarkLayer outlined(QStringView data, std::uint32_t rgb, double width)
{
    NemiMarkLayer layer = stroked(data, rgb, width);
    layer.fill = solidMark(rgb);
    return layer;
}

// The sticker edge, the dark outline and the fur of the ears and head, with
// their shading, inner ears, forehead patch and tabby stripes.
std::vector<NemiMarkLayer> common(const Paints& p)
{
    constexpr double edgeWidth = 44;
    constexpr double outlineWidth = 20;
    return {
        outlined(shape::leftEar, edgeWhite, edgeWidth),
        outlined(shape::rightEar, edgeWhite, edgeWidth),
        outlined(shape::head, edgeWhite, edgeWidth),
        outlined(shape::leftEar, line, outlineWidth),
        outlined(shape::rightEar, line, outlineWidth),
        outlined(shape::head, line, outlineWidth),
        filled(shape::leftEar, p.fur),
        filled(shape::rightEar, p.fur),
        filled(shape::head, p.fur),
        filled(shape::sideShade, p.sideShade),
        filled(shape::leftInnerEar, p.leftInnerEar),
        filled(shape::rightInnerEar, p.rightInnerEar),
        stroked(shape::leftTuft, 0xFFF3E3, 9, 0.7),
        stroked(shape::rightTuft, 0xFFF3E3, 9, 0.7),
        filled(shape::head, p.chinShade),
        filled(shape::foreheadPatch, p.foreheadPatch),
        stroked(shape::sideHighlight, edgeWhite, 14, 0.45),
        stroked(shape::leftStripe, stripe, 16),
        stroked(shape::middleStripe, stripe, 16),
        stroked(shape::rightStripe, stripe, 16),
    };
}

// The nose and the whiskers, over every face.
std::vector<NemiMarkLayer> finish(const Paints& p)
{
    return {
        filled(shape::nose, p.nose),
        filled(shape::noseHighlight, solidMark(edgeWhite), 0.8),
        stroked(shape::leftWhiskers, line, 6, 0.55),
        stroked(shape::rightWhiskers, line, 6, 0.55),
    };
}

std::vector<NemiMarkLayer> openEyes(const Paints& p)
{
    return {
        filled(shape::leftEye, p.leftEye),
        filled(shape::leftEye, p.leftEyeGlow),
        filled(shape::rightEye, p.rightEye),
        filled(shape::rightEye, p.rightEyeGlow),
    };
}

std::vector<NemiMarkLayer> highlights(bool gazeUp)
{
    const NemiMarkPaint white = solidMark(edgeWhite);
    if (gazeUp) {
        return {filled(shape::leftShineUp, white), filled(shape::leftSparkleUp, white),
            filled(shape::rightShineUp, white), filled(shape::rightSparkleUp, white)};
    }
    return {filled(shape::leftShine, white), filled(shape::leftSparkle, white), filled(shape::rightShine, white),
        filled(shape::rightSparkle, white)};
}

std::vector<NemiMarkLayer> face(NemiExpression expression, const Paints& p)
{
    constexpr double browWidth = 11;
    constexpr double mouthWidth = 11;
    std::vector<NemiMarkLayer> layers;
    const auto add = [&](std::vector<NemiMarkLayer> more) {
        std::move(more.begin(), more.end(), std::back_inserter(layers));
    };
    const bool blushes = expression == NemiExpression::delighted;
    add({filled(shape::leftCheek, blushes ? p.leftBlush : p.leftCheek),
        filled(shape::rightCheek, blushes ? p.rightBlush : p.rightCheek)});
    switch (expression) {
    case NemiExpression::happy:
        add(openEyes(p));
        add(highlights(false));
        add({stroked(shape::cockedBrow, line, browWidth), filled(shape::tongue, p.tongue),
            stroked(shape::tongueLine, line, 4, 0.35), stroked(shape::mouth, line, mouthWidth)});
        break;
    case NemiExpression::thinking:
        add(openEyes(p));
        add(highlights(true));
        add({stroked(shape::thinkingLeftBrow, line, browWidth), stroked(shape::thinkingRightBrow, line, browWidth),
            stroked(shape::thinkingMouth, line, mouthWidth)});
        break;
    case NemiExpression::working:
        add(openEyes(p));
        add(highlights(false));
        add({stroked(shape::workingLeftBrow, line, browWidth), stroked(shape::workingRightBrow, line, browWidth),
            stroked(shape::mouth, line, mouthWidth)});
        break;
    case NemiExpression::delighted: {
        NemiMarkLayer mouth = outlined(shape::openMouth, line, mouthWidth);
        mouth.fill = solidMark(0x7A2E2E);
        add({stroked(shape::leftClosedUp, line, 14), stroked(shape::rightClosedUp, line, 14), mouth,
            filled(shape::openTongue, p.openTongue)});
        break;
    }
    case NemiExpression::sleepy:
        add({stroked(shape::leftClosedDown, line, 12), stroked(shape::rightClosedDown, line, 12),
            stroked(shape::mouth, line, mouthWidth)});
        break;
    case NemiExpression::worried:
        add(openEyes(p));
        add(highlights(false));
        add({stroked(shape::worriedLeftBrow, line, browWidth), stroked(shape::worriedRightBrow, line, browWidth),
            stroked(shape::wavyMouth, line, mouthWidth)});
        break;
    }
    return layers;
}

using Table = std::map<NemiExpression, std::vector<NemiMarkLayer>>;

} // namespace

const std::vector<NemiMarkLayer>& layers(NemiExpression expression)
{
    // Built once, on the first use from any thread.
    static const Table table = [] {
        const Paints paints;
        const std::vector<NemiMarkLayer> base = common(paints);
        const std::vector<NemiMarkLayer> top = finish(paints);
        Table out;
        for (const NemiExpression e : allCases<NemiExpression>) {
            std::vector<NemiMarkLayer> all = base;
            std::vector<NemiMarkLayer> own = face(e, paints);
            all.insert(all.end(), own.begin(), own.end());
            all.insert(all.end(), top.begin(), top.end());
            out.emplace(e, std::move(all));
        }
        return out;
    }();
    return table.at(expression);
}

NemiMarkPlacement placement(QSizeF canvas)
{
    const double scale = std::min(canvas.width(), canvas.height()) / frameSide;
    return {scale, QPointF((canvas.width() - scale * frameSide) * 0.5 - scale * frameX,
                       (canvas.height() - scale * frameSide) * 0.5 - scale * frameY)};
}

} // namespace NemiMarkArt

} // namespace nemi

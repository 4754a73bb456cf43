#include "RackRig.h"
#include "editor/widgets/LookAndFeelFs.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// Where the dots of the LCD lie, as the panel lays them out: 24 cells of 6
// dot pitches spanning the glass less 10 half-size units, line 2 ten dot
// rows below line 1.
struct DotGrid
{
    explicit DotGrid (const RackRig& rig)
    {
        const auto g = rig.rack->lcdBounds();
        s = (float) rig.rack->getWidth() / (rig.panel.width * 0.5f);
        pitch = (g.getWidth() / s - 10.0f) / 144.0f * s;
        left = g.getX() + 6.0f * s;
        top = g.getY() + 0.16f * g.getHeight();
    }

    // The centre of a dot, in component units.
    juce::Point<int> dot (int line, int cell, int column, int row) const
    {
        return juce::Point<float> (left + (6.0f * (float) cell + (float) column + 0.42f) * pitch,
                                   top + ((float) (line * 10 + row) + 0.42f) * pitch)
            .toInt();
    }

    float s, pitch, left, top;
};

bool inked (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y).getBrightness() < 0.35f;
}

// Whether every dot of a character cell matches the 5 x 7 glyph.
bool showsCharacter (const juce::Image& image, const DotGrid& grid, int line, int cell, juce::juce_wchar c)
{
    const auto& glyph = glyph5x7 (c);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 7; ++row)
            if (inked (image, grid.dot (line, cell, column, row)) != (((glyph[(size_t) column] >> row) & 1) != 0))
                return false;
    return true;
}

bool showsText (const juce::Image& image, const DotGrid& grid, int line, const juce::String& text)
{
    for (int i = 0; i < text.length(); ++i)
        if (! showsCharacter (image, grid, line, i, text[i]))
            return false;
    return true;
}

} // namespace

TEST (RackLcd, GlassAndDotsSitWhereTheLayoutPutsThem)
{
    RackRig rig;
    // The shipped layout on a 1600-unit panel, in half-size units.
    const DotGrid grid (rig);
    const auto glass = rig.rack->lcdBounds();
    EXPECT_NEAR (glass.getX() / grid.s, 360.0f, 0.01f);
    EXPECT_NEAR (glass.getY() / grid.s, 40.607f, 0.01f);
    EXPECT_NEAR (glass.getRight() / grid.s, 704.0f, 0.01f);
    EXPECT_NEAR (glass.getBottom() / grid.s, 130.334f, 0.01f);
    EXPECT_NEAR (grid.pitch / grid.s, 2.3194f, 1.0e-3f);
    EXPECT_NEAR (grid.left / grid.s, 366.0f, 1.0e-3f);
    EXPECT_NEAR (grid.top / grid.s, 54.964f, 1.0e-3f);
    // The glass is the projection of the layout's glass 1.4 mm behind the face.
    const auto corner = rig.at (rig.rack->glass.getX(), rig.rack->glass.getY(), 1.4f);
    EXPECT_NEAR (glass.getX(), corner.x, 1.0e-3f);
    EXPECT_NEAR (glass.getY(), corner.y, 1.0e-3f);
}

TEST (RackLcd, ShowsBothLinesInTheDotFontInsideTheGlass)
{
    RackRig rig (2400); // large enough for every dot to stand apart
    rig.line1 = "P001 Init";
    rig.line2 = "ALG01 FB0 Yah Yah    3V";
    const auto image = rig.picture();
    const DotGrid grid (rig);
    EXPECT_TRUE (showsText (image, grid, 0, rig.line1.paddedRight (' ', 24)));
    EXPECT_TRUE (showsText (image, grid, 1, rig.line2.paddedRight (' ', 24)));
    EXPECT_FALSE (showsText (image, grid, 0, "P002"));
    // The last dot column of the 24th cell stays on the glass.
    EXPECT_LT ((float) grid.dot (1, 23, 4, 6).x, rig.rack->lcdBounds().getRight());

    // A line longer than 24 characters shows its first 24.
    rig.line1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_TRUE (showsText (rig.picture(), grid, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"));
}

TEST (RackLcd, AFlashHoldsLineTwoFor1600Ms)
{
    RackRig rig (2400);
    rig.line2 = "VOICE COMMON";
    const DotGrid grid (rig);
    rig.rack->flash ("Page", "Voice");
    EXPECT_EQ (rig.rack->flashText, "PAGE" + juce::String::repeatedString (" ", 15) + "Voice");
    EXPECT_TRUE (showsText (rig.picture(), grid, 1, rig.rack->flashText));

    rig.rack->flash ("Coarse", "12");
    EXPECT_TRUE (showsText (rig.picture(), grid, 1, "COARSE" + juce::String::repeatedString (" ", 16) + "12"));

    // A new flash restarts the time; once it is over, the page's line
    // comes back and the timer forgets the flash.
    rig.p().clock.advance (1599);
    rig.rack->timerCallback();
    EXPECT_TRUE (showsText (rig.picture(), grid, 1, "COARSE" + juce::String::repeatedString (" ", 16) + "12"));
    rig.p().clock.advance (1);
    EXPECT_TRUE (showsText (rig.picture(), grid, 1, "VOICE COMMON"));
    EXPECT_NE (rig.rack->flashUntil, 0u);
    rig.p().clock.advance (1);
    rig.rack->timerCallback();
    EXPECT_EQ (rig.rack->flashUntil, 0u);

    rig.rack->flashLine ("Imported 32 voices from bank.syx");
    EXPECT_EQ (rig.rack->flashText, "Imported 32 voices from ");
}

TEST (RackLcd, PowerOffDarkensTheGlassOnly)
{
    RackRig rig (2400);
    rig.line1 = "P001 Init";
    const DotGrid grid (rig);
    const auto centre = rig.rack->powerArea.getCentre();
    rig.mouse.click (rig.at (centre.x, centre.y));
    const auto off = rig.picture();
    EXPECT_FALSE (inked (off, grid.dot (0, 0, 0, 0)) && ! inked (off, grid.dot (0, 0, 4, 0)));
    const auto g = rig.rack->lcdBounds().reduced (4).toNearestInt();
    for (const auto p : { g.getTopLeft(), g.getCentre(), g.getBottomRight() })
        EXPECT_LT (off.getPixelAt (p.x, p.y).getBrightness(), 0.3f) << pixel (off, p.x, p.y);
    // The knobs still turn.
    EXPECT_NEAR (rig.volumeTurnedFromHalf (-22), 0.6f, 1.0e-5f);
}

TEST (RackLcd, LegendsLightFromThePartSettings)
{
    RackRig rig (2400);
    auto lit = [&rig] (const char* legend) {
        const auto image = rig.picture();
        for (const auto& [text, x] : rig.rack->lcdLabels)
            if (text == legend)
            {
                const float bottom = rig.rack->lcdBounds().getBottom();
                const DotGrid grid (rig);
                const auto tip = juce::Point<float> (rig.at (x, 0).x, bottom - 2.2f * grid.pitch).toInt();
                return inked (image, tip);
            }
        ADD_FAILURE() << "no legend " << legend;
        return false;
    };
    rig.p().setValue ("mono", 0.0f);
    rig.p().setValue ("rev_type", 0.0f);
    EXPECT_TRUE (lit ("PART"));
    EXPECT_TRUE (lit ("BANK/PGM#"));
    EXPECT_FALSE (lit ("KEY"));
    EXPECT_FALSE (lit ("REV"));
    rig.p().setValue ("mono", 1.0f);
    rig.p().setValue ("rev_type", 2.0f);
    EXPECT_TRUE (lit ("KEY"));
    EXPECT_TRUE (lit ("REV"));

    // MIDI lights at the first tick after a block with MIDI and goes dark at
    // the first tick after a tick without.
    EXPECT_FALSE (lit ("MIDI"));
    rig.p().midiActivity = true;
    rig.rack->timerCallback();
    EXPECT_TRUE (lit ("MIDI"));
    rig.rack->timerCallback();
    EXPECT_FALSE (lit ("MIDI"));
}

TEST (RackLcd, WithoutThePhotoThePanelStillDrawsItsSprites)
{
    static const Assets noPhoto ([] (const char* name) -> Assets::Resource {
        return std::strcmp (name, "bg_jpg") == 0 ? Assets::Resource {} : Assets::embedded (name);
    });
    RackRig rig (1600, noPhoto);
    rig.mouse.click (rig.at (rig.button ("knob_mode")));
    const auto image = rig.picture();
    savePicture (image, "rack_without_photo");
    // Plain fill where the photo would be, the knobs and the lit LED on it.
    EXPECT_EQ (image.getPixelAt (3, 140), juce::Colour (0xff8796a6));
    const auto& k1 = rig.knob ("k1");
    const auto onKnob = rig.at (k1.x - 4.0f, k1.y).toInt();
    EXPECT_LT (image.getPixelAt (onKnob.x, onKnob.y).getBrightness(), 0.25f);
    const auto led = rig.at (rig.rack->leds[1].x, rig.rack->leds[1].y).toInt();
    EXPECT_GT (image.getPixelAt (led.x, led.y).getGreen(), 160);
}

TEST (RackLcd, PicturesOfThePanel)
{
    RackRig rig;
    rig.line1 = "P012 Vowel Choir*";
    rig.line2 = "ALG12 FB7 YAH YAH   3V";
    rig.rack->litButton = "play";
    rig.p().setValue ("rev_type", 2.0f);
    rig.p().setValue ("attack", 20.0f);
    rig.p().setValue ("formant", -30.0f);
    rig.rack->timerCallback();
    savePicture (rig.picture(), "rack_perform");
    savePicture (rig.rack->createComponentSnapshot (rig.rack->getLocalBounds(), true, 2.0f), "rack_perform_x2");

    rig.mouse.click (rig.at (rig.button ("knob_mode")));
    for (const char* id : { "k1", "k2", "k3", "k4" })
        rig.turn (id, -60);
    rig.rack->litButton = "voice";
    rig.rack->flash ("Operator", "3");
    rig.mouse.down (rig.at (rig.button ("val_up")));
    savePicture (rig.picture(), "rack_data_entry");
    rig.mouse.up();

    const auto power = rig.rack->powerArea.getCentre();
    rig.mouse.click (rig.at (power.x, power.y));
    savePicture (rig.picture(), "rack_power_off");

    // The smallest and the largest editor scale.
    for (const int width : { 800, 2240 })
    {
        RackRig scaled (width);
        scaled.line1 = rig.line1;
        scaled.line2 = rig.line2;
        savePicture (scaled.picture(), "rack_width_" + juce::String (width));
    }
}

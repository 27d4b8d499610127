/*
 * Paints JUCE's standard widgets as thin outlines, arcs and text around one accent colour. The
 * constructor fills the colour table, and the drawing methods read it back while painting: through
 * accent() for the shared colour, or through the widget's findColour, where a colour set on the
 * widget itself wins. The font methods feed both measuring and drawing, so the two stay in step;
 * popup items are first sized from the menu font, which is then shrunk to the height they really
 * get. No drawing method keeps anything for the next call.
 */
#include "HaldenDefaultLookAndFeel.h"

namespace ostrel
{

namespace
{
const juce::Colour disabledGrey(0x80808080);
}

HaldenDefaultLookAndFeel::HaldenDefaultLookAndFeel(PluginState* ownerState)
    : owner(ownerState)
{
    // Colours are written as alpha, red, green, blue. The accent needs an entry here because
    // findColour has no useful answer for an ID that was never set.
    setColour(accentColourId, juce::Colour(0xFFFFFF00));
    // 0xd56e and 0x22 are further colour IDs of the maker's; nothing in this class reads them.
    setColour(0xd56e, juce::Colour(0xFFFFFF00));
    // drawRotarySlider replaces this alpha with its own, so what reaches the arc from here is the
    // hue.
    setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0x80FFFF00));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFFFFFF00));
    // Slightly translucent for ordinary labels; positionComboBoxText gives combo box labels the
    // full accent instead.
    setColour(juce::Label::textColourId, juce::Colour(0xCCFFFF00));
    setColour(juce::AlertWindow::backgroundColourId, juce::Colour(0xFF333333));
    setColour(juce::AlertWindow::textColourId, juce::Colour(0xFF000000));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xFF333333));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xFFFFFFFF));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFFFFF00));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFFFFFF00));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFFFFF00));
    setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0x66FFFF00));
    setColour(0x22, juce::Colour(0xFFFFFF00));
}

// Strokes an outline and fills nothing. The background colour passed in is ignored, so neither a
// button's own colours nor its toggle state change the result.
void HaldenDefaultLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour&, bool shouldDrawButtonAsHighlighted,
                                                    bool shouldDrawButtonAsDown)
{
    auto colour = accent();
    // JUCE reports a pressed button as highlighted too, so the pressed state has to be tested
    // first.
    if (shouldDrawButtonAsDown)
        colour = colour.darker(0.4f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter(0.4f);

    g.setColour(colour);
    g.drawRoundedRectangle(button.getLocalBounds().toFloat(), 8.0f, 2.0f);
}

juce::Font HaldenDefaultLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // A button 20 pixels high gets a 12 point font; from 25 pixels up the limit of 15 applies.
    return juce::Font(juce::jmin(15.0f, (float) buttonHeight * 0.6f));
}

void HaldenDefaultLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    auto colour = accent();
    if (shouldDrawButtonAsDown)
        colour = colour.brighter(0.6f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter(0.8f);

    g.setFont(font);
    g.setColour(colour);

    // The text margins shrink with the button so that small ones keep room for text. A
    // free-standing button of 80 by 24 has a 14.4 high font, which limits the side indents to 10;
    // the corner size of 12 gives 2 + 12 / 2 = 8, leaving 64 pixels for the text. A side connected
    // to a neighbour needs less, 2 + 12 / 4 = 5.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const int cornerSize = juce::jmin(button.getWidth(), button.getHeight()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.7f);
    const int leftIndent = juce::jmin(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText(button.getButtonText(), leftIndent, yIndent,
                     button.getWidth() - leftIndent - rightIndent, button.getHeight() - 2 * yIndent,
                     juce::Justification::centred, 2);
}

void HaldenDefaultLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool,
                                                bool shouldDrawButtonAsDown)
{
    // While held down the outline shows the plain accent, whichever toggle state the button is in.
    if (shouldDrawButtonAsDown)
        g.setColour(accent());
    else
        g.setColour(button.getToggleState() ? accent().brighter(0.5f) : juce::Colours::grey);

    g.setFont(juce::jmin(15.0f, (float) button.getHeight() * 0.75f));

    // isEnabled() also reports a disabled parent.
    if (!button.isEnabled())
        g.setOpacity(0.5f);

    g.drawRect(button.getLocalBounds(), 1);

    // Setting a new colour discards the reduced opacity of a disabled button, so the dimming
    // applies to the outline and not to the text.
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 2);
}

void HaldenDefaultLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                          const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path path;
    // The half-pixel inset keeps the one-pixel outline inside the body. The permitted area is
    // stretched to include the tip, since the arrow reaches outside the body. The arrow's base
    // follows the smaller side: a body of 100 by 40 gives min(20, 20, 8) = 8.
    path.addBubble(body.reduced(0.5f), body.getUnion(juce::Rectangle<float>(tip.x, tip.y, 1.0f, 1.0f)), tip,
                   5.0f, juce::jmin(20.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(path);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

void HaldenDefaultLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted,
                                                 bool isTicked, bool hasSubMenu, const juce::String& text,
                                                 const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A dark line with a light one directly below looks engraved. In an area 20 pixels high
        // they lie 9 and 10 pixels from its top.
        const auto line = area.reduced(5, 0);
        const int y = line.getY() + (line.getHeight() / 2 - 1);
        g.setColour(juce::Colour(0x33000000));
        g.fillRect(line.getX(), y, line.getWidth(), 1);
        g.setColour(juce::Colour(0x66FFFFFF));
        g.fillRect(line.getX(), y + 1, line.getWidth(), 1);
        return;
    }

    // This rectangle is used up from both sides: first the icon column, then the submenu arrow,
    // then a small margin. The text gets what remains, so these steps must stay ahead of drawing
    // it.
    auto r = area.reduced(1);

    if (isHighlighted)
    {
        // The bar is painted before the text colour is chosen, because both use the current
        // colour. Black or white is picked by the accent's brightness, so text stays readable if
        // the accent changes; an item's own text colour is ignored while highlighted.
        g.setColour(accent());
        g.fillRect(r);
        g.setColour(accent().getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);
    }
    else
    {
        g.setColour(textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId));
    }

    // Changes the opacity of the current colour, so it must follow the colour choice above. The
    // highlight bar is already painted and keeps its full strength.
    if (!isActive)
        g.setOpacity(0.3f);

    // The menu may give an item less height than the font wants. An item 48 pixels high allows 48
    // / 1.3, about 36.9, so the 40 point menu font is reduced to that.
    auto font = getPopupMenuFont();
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // The column is taken off even without an icon or tick, so that the texts of all items line
    // up. An item 48 pixels high leaves 46 after the inset, giving a column 57 wide and a picture
    // area of 51 by 40.
    const auto iconArea =
        r.removeFromLeft(juce::jmin(r.getWidth(), r.getHeight() * 5 / 4)).reduced(3).toFloat();

    // An icon takes the place of the tick: a ticked item that has an icon shows just the icon.
    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow is measured from the unshrunk menu font. With an ascent of 32 it takes a strip
        // 16 wide off the right, and the triangle at the strip's left edge is 8 wide and 16 high.
        const auto ascent = getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight(juce::jmin(r.getWidth(), (int) (ascent / 2.0f))).getX();
        const auto centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle(x, centreY - ascent / 4.0f, x, centreY + ascent / 4.0f, x + ascent / 4.0f, centreY);
        g.fillPath(arrow);
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Scaled from the already shrunk item font, so the shortcut stays at three quarters of the
        // text's height in low items too.
        auto shortcutFont = font;
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void HaldenDefaultLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                          const juce::String& sectionName)
{
    g.setFont(getPopupMenuFont().boldened());
    g.setColour(findColour(juce::PopupMenu::headerTextColourId));
    // The name starts 12 pixels in and ends 4 before the right edge. It sits on the bottom of the
    // upper four fifths, so a header 40 pixels high keeps 8 free below it.
    g.drawFittedText(sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                     (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font HaldenDefaultLookAndFeel::getPopupMenuFont()
{
    // Item height, item width and arrow size all derive from this font, so a change here resizes
    // whole menus.
    return juce::Font(40.0f);
}

void HaldenDefaultLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool, int, int& idealWidth,
                                                         int& idealHeight)
{
    // Separators take a full item's space; the menu's standard item height is not used.
    const auto font = getPopupMenuFont();
    // The 40 point font gives 48, just under the limit of 50; a font above about 42 points no
    // longer makes items taller.
    idealHeight = juce::jlimit(12, 50, juce::roundToInt(font.getHeight() * 1.2f));
    // The two extra item heights pay for the icon column, the margins and the submenu arrow. A
    // text 100.3 pixels wide at height 48 asks for 101 + 96 = 197.
    idealWidth = (int) std::ceil(font.getStringWidthFloat(text)) + 2 * idealHeight;
}

bool HaldenDefaultLookAndFeel::shouldPopupMenuScaleWithTargetComponent(const juce::PopupMenu::Options&)
{
    return true;
}

void HaldenDefaultLookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int,
                                            juce::ComboBox&)
{
    // The box is nothing but its text label.
}

juce::Font HaldenDefaultLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(14.0f);
}

juce::Label* HaldenDefaultLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    // The combo box takes ownership of the returned label.
    return new juce::Label(juce::String(), juce::String());
}

void HaldenDefaultLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // This copies the accent into the label, so a later change of accent reaches the box when this
    // method runs again.
    label.setColour(juce::Label::textColourId, accent());
    label.setJustificationType(juce::Justification::centred);
    // The label covers the whole box because no arrow button is drawn beside it.
    label.setBounds(0, 0, box.getWidth(), box.getHeight());
    label.setFont(getComboBoxFont(box));
}

void HaldenDefaultLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // Drawn at full strength whether disabled or being edited.
    const auto font = label.getFont();
    const auto textArea = label.getBorderSize().subtractedFrom(label.getLocalBounds());

    g.setColour(label.findColour(juce::Label::textColourId));
    g.setFont(font);
    // Allows as many lines as fit whole: an area 30 high with a 14 point font holds 2. The minimum
    // of one still draws text in an area lower than the font.
    g.drawFittedText(label.getText(), textArea, label.getJustificationType(),
                     juce::jmax(1, (int) ((float) textArea.getHeight() / font.getHeight())),
                     label.getMinimumHorizontalScale());
}

juce::Font HaldenDefaultLookAndFeel::getLabelFont(juce::Label&)
{
    return juce::Font(14.0f);
}

void HaldenDefaultLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                juce::Slider& slider)
{
    // The margin of 5 pixels leaves room for the outline stroke.
    const int radius = juce::jmin(width / 2, height / 2) - 5;
    const auto centreX = (float) x + (float) width / 2.0f;
    const auto centreY = (float) y + (float) height / 2.0f;
    const auto travel = rotaryEndAngle - rotaryStartAngle;

    // A bipolar ("uni") slider grows its arc from the middle of the travel in either direction.
    const bool bipolar = slider.getProperties().getWithDefault("uni", false);
    const auto arcStart = bipolar ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;
    // Both forms reach the same angle; what differs is where the arc begins. With a travel from 4
    // to 8 radians and a position of 0.25 the value lies at 5, so a bipolar arc spans 6 back to 5
    // and an ordinary one 4 to 5.
    const auto valueAngle =
        bipolar ? arcStart + (sliderPos - 0.5f) * travel : rotaryStartAngle + sliderPos * travel;

    const bool enabled = slider.isEnabled();
    const bool hover = slider.isMouseOverOrDragging() && enabled;
    const auto fill =
        slider.findColour(juce::Slider::rotarySliderFillColourId).withAlpha(hover ? 1.0f : 0.8f);

    const auto r = (float) radius;

    // A shorter side of 32 pixels gives a radius of 11 and the ring; 31 gives 10 and the simple
    // knob, as a ring that small would be hard to read.
    if (radius > 10)
    {
        const auto diameter = 2.0f * r;
        const auto left = centreX - r;
        const auto top = centreY - r;
        constexpr float innerProportion = 0.35f;

        juce::Path valueArc;
        valueArc.addPieSegment(left, top, diameter, diameter, arcStart, valueAngle, innerProportion);
        g.setColour(enabled ? fill.brighter(0.2f) : disabledGrey);
        g.fillPath(valueArc);

        juce::Path travelArc;
        travelArc.addPieSegment(left, top, diameter, diameter, rotaryStartAngle, rotaryEndAngle,
                                innerProportion);
        travelArc.closeSubPath();
        // The cast selects the overload that takes alpha as 0 to 255; 0x1A is about a tenth. The
        // tint covers the full travel, showing the part the value has not reached.
        g.setColour(fill.brighter(0.2f).withAlpha((juce::uint8) 0x1A));
        g.fillPath(travelArc);

        g.setColour(enabled ? slider.findColour(juce::Slider::rotarySliderOutlineColourId) : disabledGrey);
        g.strokePath(travelArc, juce::PathStrokeType(enabled ? (hover ? 2.0f : 1.2f) : 0.3f));
    }
    else
    {
        // Built around the origin so that the rotation below turns it about its own centre. At
        // radius 10 the ring has a radius of 8 and is 1 thick, with a pointer 8 long and 2 thick.
        juce::Path knob;
        knob.addEllipse(-0.8f * r, -0.8f * r, 1.6f * r, 1.6f * r);
        // Replaces the ellipse by its own outline. The pointer is added afterwards, or it would be
        // turned into an outline as well.
        juce::PathStrokeType(0.1f * r).createStrokedPath(knob, knob);
        knob.addLineSegment(juce::Line<float>(0.0f, 0.0f, 0.0f, -0.8f * r), 0.2f * r);

        g.setColour(enabled ? fill : disabledGrey);
        // Rotation comes first and the move to the slider's centre second; the other order would
        // swing the knob around the component's corner. The pointer is drawn upwards because JUCE
        // counts rotary angles clockwise from the top.
        g.fillPath(knob, juce::AffineTransform::rotation(valueAngle).translated(centreX, centreY));
    }
}

void HaldenDefaultLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver,
                                                 bool isMouseDragging)
{
    g.setColour(isMouseOver || isMouseDragging ? accent() : juce::Colours::lightgrey);

    const auto width = (float) w;
    const auto height = (float) h;
    const auto thickness = 0.1f * juce::jmin(width, height);

    // Each line runs from the bottom edge to the right edge, shorter as the factor grows: in a 20
    // by 20 corner, 0 gives the full diagonal and 0.9 runs from (18, 21) to (21, 18). The extra
    // pixel pushes the line ends past the edge, where they are cut off.
    for (const auto f : {0.0f, 0.3f, 0.6f, 0.9f})
        g.drawLine(f * width, height + 1.0f, width + 1.0f, f * height, thickness);
}

} // namespace ostrel

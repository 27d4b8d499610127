/*
 * Keeps one parameter value in step between the host, the controls bound to it and the functions
 * that use it. setValue stores the normalised value atomically, calls the bound functions at once
 * on the calling thread and leaves controls and listeners to handleAsyncUpdate on the message
 * thread. In the other direction a control's callback normalises its value, calls setValue and
 * then notifies the host. ignoreControlCallbacks separates the two directions: setValue and the
 * update raise it, the control callbacks and the end of the update lower it.
 */
#include "ArvoAudioParameter.h"

#include "ListenerWalk.h"
#include "NumberText.h"
#include "PopupDisplayComponent.h"

namespace ostrel
{

// The default is normalised through a temporary range because the range member is declared later
// and is not yet constructed. For a linear range of 0 to 10, a default of 2.5 is stored as 0.25.
ArvoAudioParameter::ArvoAudioParameter(const juce::String& parameterIDToUse, juce::String nameToUse,
                                       float defaultRangedValue, float minValue, float maxValue,
                                       float interval, float skew)
    : juce::AudioProcessorParameterWithID(juce::ParameterID(parameterIDToUse), nameToUse)
    , parameterID(parameterIDToUse)
    , defaultValue(juce::NormalisableRange<float>(minValue, maxValue, interval, skew)
                       .convertTo0to1(defaultRangedValue))
    , currentValue(defaultValue)
    , value((double) defaultValue)
{
    setRange(minValue, maxValue, interval, skew);
    value.addListener(this);
    boundFunctions.ensureStorageAllocated(32);
}

ArvoAudioParameter::~ArvoAudioParameter()
{
    value.removeListener(this);
}

float ArvoAudioParameter::getValue() const
{
    return currentValue.load(std::memory_order_relaxed);
}

void ArvoAudioParameter::setValue(float newValue)
{
    // Hosts pass on whatever their automation holds: a value that is no number is no change,
    // and one beyond the ends is the end.
    if (!std::isfinite(newValue))
        return;
    newValue = juce::jlimit(0.0f, 1.0f, newValue);

    // Repeating a value neither calls the bound functions nor schedules an update.
    if (newValue == getValue())
        return;

    ignoreControlCallbacks = true;
    currentValue.store(newValue, std::memory_order_relaxed);
    callBoundFunctions();

    // Triggers made before the update runs merge into one, which reads the value stored by then,
    // so a burst of automation costs the controls one refresh.
    if (syncControls)
        triggerAsyncUpdate();
}

void ArvoAudioParameter::setValueSilently(float newValue)
{
    currentValue.store(newValue, std::memory_order_relaxed);

    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;

    value = (double) newValue;
    if (slider != nullptr)
        slider->setValue((double) range.convertFrom0to1(newValue), juce::dontSendNotification);
    if (button != nullptr)
        button->setToggleState(newValue != 0.0f, juce::sendNotification);
}

float ArvoAudioParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String ArvoAudioParameter::getName(int) const
{
    return name;
}

juce::String ArvoAudioParameter::getLabel() const
{
    return {};
}

juce::String ArvoAudioParameter::getText(float normalisedValue, int) const
{
    // Controls belong to the message thread; a host asking from elsewhere gets the plain text.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (sliderIsDisabled())
            return "Disabled";

        if (comboBox != nullptr)
        {
            // Item IDs are ranged values. With a linear range of 1 to 4, a normalised 1/3 becomes
            // 2 and the item with ID 2 supplies the text; without a match the number is written
            // instead.
            const auto itemID = juce::roundToInt(toRanged(normalisedValue));
            for (int i = 0; i < comboBox->getNumItems(); ++i)
                if (comboBox->getItemId(i) == itemID)
                    return comboBox->getItemText(i);
        }
    }

    return juce::String(toRanged(normalisedValue), 2);
}

float ArvoAudioParameter::getValueForText(const juce::String& text) const
{
    float ranged = 0.0f;
    if (!parseRangedValue(text, ranged))
        return getValue();

    // Text beyond the range ends at the nearest limit: in a range of -24 to 0, a typed 6 becomes 0
    // and is returned as 1.
    return normalise(juce::jlimit(range.start, range.end, ranged));
}

// After leading spaces this takes one optional sign and one optional point, then insists on a
// digit: -.5 and +3 dB pass, while a lone minus, inf or dB 3 do not. The final check turns away a
// number that overflows to infinity.
bool ArvoAudioParameter::readLeadingNumber(const juce::String& text, double& number)
{
    const auto trimmed = text.trimStart();
    auto p = trimmed.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    if (!juce::CharacterFunctions::isDigit(*p))
        return false;

    number = readDouble(trimmed);
    return std::isfinite(number);
}

bool ArvoAudioParameter::parseRangedValue(const juce::String& text, float& rangedValue) const
{
    double number = 0.0;
    if (!readLeadingNumber(text, number))
        return false;

    rangedValue = (float) number;
    return true;
}

float ArvoAudioParameter::getRangedValue() const
{
    return toRanged(getValue());
}

float ArvoAudioParameter::normalise(float rangedValue) const
{
    return range.convertTo0to1(rangedValue);
}

float ArvoAudioParameter::toRanged(float normalisedValue) const
{
    return range.convertFrom0to1(normalisedValue);
}

void ArvoAudioParameter::setRange(float start, float end, float interval, float skew)
{
    // The stored normalised value is kept, so the real value moves with the range: 0.5 means 5 in
    // a linear 0 to 10 and 10 in a linear 0 to 20. The slider gets its limits before its value,
    // which the old limits could otherwise clamp.
    range = juce::NormalisableRange<float>(start, end, interval, skew);

    if (slider != nullptr)
    {
        slider->setRange((double) start, (double) end, (double) interval);
        slider->setValue((double) range.convertFrom0to1(getValue()), juce::dontSendNotification);
        callBoundFunctions();
    }
}

template <typename Callback>
void ArvoAudioParameter::callListeners(Callback&& callback)
{
    walkLastFirst(listeners, std::forward<Callback>(callback));
}

void ArvoAudioParameter::addListener(Listener* listener)
{
    jassert(listener != nullptr);
    listeners.addIfNotAlreadyThere(listener);
    listener->parameterChanged(*this);
}

void ArvoAudioParameter::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void ArvoAudioParameter::addBoundFunction(std::function<void(float)> function)
{
    // Functions stay until the parameter is destroyed, so what they capture has to remain valid
    // that long. The array has no lock: add them before setValue can run on another thread.
    boundFunctions.add(std::move(function));
}

void ArvoAudioParameter::callBoundFunctions()
{
    const auto ranged = getRangedValue();
    for (auto& function : boundFunctions)
        function(ranged);
}

void ArvoAudioParameter::handleAsyncUpdate()
{
    ignoreControlCallbacks = true;

    const auto normalised = getValue();
    value = (double) normalised;

    callListeners([this](Listener& l) { l.parameterChanged(*this); });

    // Read again after the listeners have run, so a value that one of them has set reaches the
    // controls in this pass. One primary control is updated: the slider if bound, else the button,
    // else the combo box.
    const auto ranged = getRangedValue();
    if (slider != nullptr)
        slider->setValue((double) ranged, juce::dontSendNotification);
    else if (button != nullptr)
        button->setToggleState(ranged != 0.0f, juce::sendNotification);
    else if (comboBox != nullptr)
        comboBox->setSelectedId(juce::roundToInt(ranged), juce::sendNotificationSync);

    // Combo boxes notify asynchronously unless told otherwise; the callback has to arrive
    // while ignoreControlCallbacks is set, or a host change would come back as a GUI edit.
    // The primary control's callback has cleared the flag by now; set it again for the second box.
    if (linkedComboBox != nullptr)
    {
        ignoreControlCallbacks = true;
        linkedComboBox->setSelectedId(juce::roundToInt(ranged), juce::sendNotificationSync);
    }

    ignoreControlCallbacks = false;

    if (valueLabel != nullptr)
        valueLabel->setText(getText(normalised, 1024), juce::dontSendNotification);
}

void ArvoAudioParameter::sliderValueChanged(juce::Slider* changedSlider)
{
    if (!ignoreControlCallbacks)
    {
        const auto normalised = normalise((float) changedSlider->getValue());
        // setValue does not tell the host, so the notification follows separately. A changed value
        // also raises ignoreControlCallbacks, which is lowered again below; left up, it would
        // swallow the next movement.
        setValue(normalised);
        sendValueChangedMessageToListeners(normalised);

        if (popupDisplay != nullptr && slider != nullptr)
        {
            popupDisplay->setText(getDisplayText());
            popupDisplay->setPosition(slider, 10);
            popupDisplay->repaint();
        }
    }

    // This runs for ignored callbacks too: the update then puts the slider back on the stored
    // value. It also refreshes listeners and label when syncControls keeps setValue from
    // scheduling anything.
    triggerAsyncUpdate();
    ignoreControlCallbacks = false;
    callListeners([this](Listener& l) { l.parameterChangedFromUI(*this); });
}

void ArvoAudioParameter::sliderDragStarted(juce::Slider*)
{
    // Drags come from the mouse alone; a host value arriving meanwhile on another thread must not
    // swallow the begin or the end, or the host is left with an open or an unmatched gesture.
    if (!suppressGestures && !gestureOpen)
    {
        gestureOpen = true;
        beginChangeGesture();
    }

    callListeners([this](Listener& l) { l.parameterChangedFromUIStart(*this); });
}

void ArvoAudioParameter::sliderDragEnded(juce::Slider*)
{
    endGestureIfOpen();
    callListeners([this](Listener& l) { l.parameterChangedFromUIEnd(*this); });
}

// Both the end of a drag and unBind come through here; gestureOpen gives the host one end for each
// begun drag, whichever comes first.
void ArvoAudioParameter::endGestureIfOpen()
{
    if (gestureOpen)
    {
        gestureOpen = false;
        endChangeGesture();
    }
}

void ArvoAudioParameter::buttonStateChanged(juce::Button*) {}

void ArvoAudioParameter::buttonClicked(juce::Button* clickedButton)
{
    if (!ignoreControlCallbacks)
    {
        // On means ranged 1, not the top of the range: with a linear 0 to 2 it is stored as 0.5.
        const auto normalised = normalise(clickedButton->getToggleState() ? 1.0f : 0.0f);
        setValue(normalised);
        sendValueChangedMessageToListeners(normalised);
    }

    ignoreControlCallbacks = false;
}

void ArvoAudioParameter::comboBoxChanged(juce::ComboBox* changedComboBox)
{
    if (!ignoreControlCallbacks)
    {
        // A pick in a combo box has no drag around it, so the begin and the end are both sent
        // here, enclosing the change.
        if (!suppressGestures)
            beginChangeGesture();

        const auto normalised = normalise((float) changedComboBox->getSelectedId());
        setValue(normalised);
        sendValueChangedMessageToListeners(normalised);

        if (!suppressGestures)
            endChangeGesture();
    }

    ignoreControlCallbacks = false;
}

void ArvoAudioParameter::valueChanged(juce::Value&) {}

void ArvoAudioParameter::bind(juce::ComboBox* comboBoxToBind, bool shouldSyncControls)
{
    syncControls = shouldSyncControls;
    comboBox = comboBoxToBind;
    comboBox->setName(name);

    // On a first bind the selection is set before the listener is added, so it does not come back
    // through comboBoxChanged as a user edit. Without syncing, the box keeps its own selection and
    // later calls to setValue schedule no update.
    if (shouldSyncControls)
    {
        comboBox->addMouseListener(this, false);
        comboBox->setSelectedId(juce::roundToInt(getRangedValue()), juce::sendNotificationSync);
    }

    comboBox->removeListener(this);
    comboBox->addListener(this);
}

void ArvoAudioParameter::bindLinked(juce::ComboBox* comboBoxToBind)
{
    linkedComboBox = comboBoxToBind;
    linkedComboBox->setName(name);
    linkedComboBox->addMouseListener(this, false);
    linkedComboBox->setSelectedId(juce::roundToInt(getRangedValue()), juce::sendNotificationSync);
    linkedComboBox->removeListener(this);
    linkedComboBox->addListener(this);
}

void ArvoAudioParameter::unBind()
{
    // A control taken away in the middle of a drag ends its gesture.
    endGestureIfOpen();
    valueLabel = nullptr;

    // The controls are not owned and may outlive the binding, so both listeners are removed before
    // the pointer is cleared.
    auto release = [this](auto*& control)
    {
        if (control == nullptr)
            return;
        control->removeListener(this);
        control->removeMouseListener(this);
        control = nullptr;
    };
    release(slider);
    release(button);
    release(comboBox);
    release(linkedComboBox);
}

juce::String ArvoAudioParameter::getDisplayText()
{
    if (comboBox != nullptr)
        return name + ": " + comboBox->getText();

    return name + ": " + getText(getValue(), 1024);
}

int ArvoAudioParameter::openPopupMenu(juce::Component* clickedComponent)
{
    // The menu is prepared with the clicked control's look but deliberately not shown:
    // MIDI learning is not offered by this product.
    juce::PopupMenu menu;
    if (clickedComponent != nullptr)
        menu.setLookAndFeel(&clickedComponent->getLookAndFeel());
    menu.addSectionHeader("Options");
    menu.addItem(1, "Midi Learn", true);
    menu.addItem(2, "Midi Unlearn", midiControllerNumber != -1);
    return 0;
}

void ArvoAudioParameter::mouseEnter(const juce::MouseEvent& e)
{
    if (!showPopup || slider == nullptr || e.eventComponent != slider)
        return;

    popupDisplay = std::make_unique<PopupDisplayComponent>(*slider);

    // The bubble joins its parent hidden and is shown only after its text and position are set, so
    // it does not flash in the wrong place.
    if (auto* parent = PopupDisplayComponent::findParentFor(*slider))
        parent->addChildComponent(popupDisplay.get());

    popupDisplay->setText(getDisplayText());
    popupDisplay->setPosition(slider, 10);
    popupDisplay->repaint();
    popupDisplay->setVisible(true);
}

void ArvoAudioParameter::mouseExit(const juce::MouseEvent&)
{
    if (slider != nullptr && popupDisplay != nullptr)
        popupDisplay.reset();
}

void ArvoAudioParameter::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        const auto result = openPopupMenu(e.eventComponent);
        // openPopupMenu answers 0 in this class, so listeners hear a result only from an override
        // that returns an item number.
        if (result > 0)
            callListeners([this, result](Listener& l) { l.popupMenuResult(*this, result); });

        if (slider != nullptr && popupDisplay != nullptr)
            popupDisplay.reset();
        return;
    }

    // defaultValue is normalised and the slider works in real units, hence the conversion. The
    // notification leads to sliderValueChanged, which passes the reset to the host like a movement
    // of the slider.
    if (e.getNumberOfClicks() == 2 && slider != nullptr)
        slider->setValue((double) range.convertFrom0to1(defaultValue), juce::sendNotificationAsync);
}

bool ArvoAudioParameter::sliderIsDisabled() const
{
    return slider != nullptr && !slider->isEnabled();
}

} // namespace ostrel

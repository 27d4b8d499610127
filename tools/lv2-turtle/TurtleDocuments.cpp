/*
 * Builds the text of an LV2 bundle's Turtle documents as strings and leaves writing them to the
 * caller. Each document function starts its own stream with the shared prefix block, then appends
 * statements fed from the port table, the parameters and the factory presets. Small formatters
 * turn numbers, strings and URIs into Turtle tokens, and the port and preset code is put together
 * from them. The documents refer to one another by file name and by URI, so a plug-in, UI or
 * preset must have the same URI wherever it appears. No state is shared between calls, so the
 * documents can be built in any order.
 */
#include "TurtleDocuments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "FactoryPresets.h"
#include "Lv2Identity.h"
#include "Lv2Ports.h"

namespace lv2_turtle
{
namespace
{
// Turtle rejects a prefixed name whose prefix is not declared, so a new vocabulary needs its line
// here before a document can use it. The blank line at the end separates the block from the first
// statement.
constexpr const char* prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n\n";

/** A float as Turtle reads it back exactly, in its shortest such form, always with a decimal
    point. */
std::string number(float value)
{
    // Nine significant digits with sign, point and exponent, as in -1.17549435e-38, fit with room
    // to spare.
    char text[32];
    // Nine significant digits tell any two finite floats apart, so the last pass is exact if no
    // earlier one was. 0.1f stops at six digits as 0.1, while a third needs eight: 0.33333334.
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, (double) value);
        if (std::strtof(text, nullptr) == value)
            break;
    }
    std::string result(text);
    // A bare -10 would be a Turtle integer, so it becomes -10.0. Text with an exponent, such as
    // 1e-05, already reads as a double and stays as it is.
    if (result.find_first_of(".eE") == std::string::npos)
        result += ".0";
    return result;
}

/** A range's bound, widened by one float step where its decimal text names a number a float cannot
    hold. Hosts check typed values against a bound in single precision (Audacity refuses 0.1 for a
    minimum of 0.1, whose float is a little larger), so the bound's own text must pass it; the
    plug-in still takes every value within its parameter's range. */
std::string bound(float value, float outwards)
{
    const auto text = number(value);
    // The comparison is made in double, where the text's own value and the float's value can
    // differ. -10 is the same in both and is kept. 0.1 is not equal to 0.1f, so a minimum of 0.1f
    // moves one float down and is written 0.099999994. Both arguments of nextafter are floats;
    // with a double the step would be too small to survive in a float.
    return std::strtod(text.c_str(), nullptr) == (double) value ? text
                                                               : number(std::nextafter(value, outwards));
}

// Quotes and backslashes get a backslash so that they cannot end or alter the Turtle string. Line
// breaks are copied unchanged, and a string in single double quotes cannot span lines, so the text
// has to be one line. It must not be null.
std::string quoted(const char* text)
{
    std::string result = "\"";
    for (const char* c = text; *c != 0; ++c)
    {
        if (*c == '"' || *c == '\\')
            result += '\\';
        result += *c;
    }
    return result + "\"";
}

// Adds only the angle brackets and encodes nothing, so the text must already be a valid URI
// reference. A plain file name works as a relative one, resolved against the document that holds
// it.
std::string uri(const std::string& text)
{
    return "<" + text + ">";
}

// The manifest and the presets document both take the URI from here, which is what ties their
// statements to the same preset. It depends on the name alone: renaming a preset gives it a new
// URI, and two names with the same slug would share one.
std::string presetUri(const factory_presets::Preset& preset)
{
    return uri(zorozir_lv2::presetUriPrefix + presetSlug(preset.name));
}

const char* portClasses(zorozir_lv2::PortKind kind)
{
    using zorozir_lv2::PortKind;
    switch (kind)
    {
        case PortKind::audioInput:
            return "lv2:InputPort , lv2:AudioPort";
        case PortKind::audioOutput:
            return "lv2:OutputPort , lv2:AudioPort";
        case PortKind::controlInput:
            return "lv2:InputPort , lv2:ControlPort";
        case PortKind::controlOutput:
            return "lv2:OutputPort , lv2:ControlPort";
    }
    return "";
}

// Each piece starts with the semicolon that ends the statement before it, so a port without a unit
// can write nothing and leave the list well formed. The %f goes into the document as it is, for
// the host to fill in.
void writeUnit(std::ostream& out, zorozir_lv2::Unit unit)
{
    using zorozir_lv2::Unit;
    switch (unit)
    {
        case Unit::none:
            return;
        case Unit::decibels:
            out << " ;\n\t\tunits:unit units:db";
            return;
        case Unit::frames:
            out << " ;\n\t\tunits:unit units:frame";
            return;
        case Unit::lufs:
            // LV2 has no unit for loudness; this one tells hosts how to show the number.
            out << " ;\n\t\tunits:unit [\n\t\t\ta units:Unit ;\n\t\t\trdfs:label \"loudness units full "
                   "scale\" ;\n\t\t\tunits:symbol \"LUFS\" ;\n\t\t\tunits:render \"%f LUFS\"\n\t\t]";
            return;
    }
}

// Writes one port as a bracketed node without a separator after it, since only the caller knows
// whether another port follows. The position in the table is also the index by which a host
// connects the port, so reordering the table changes the plug-in's interface.
void writePort(std::ostream& out, uint32_t index)
{
    using zorozir_lv2::PortKind;
    const auto& port = zorozir_lv2::ports[index];
    out << "\t[\n\t\ta " << portClasses(port.kind) << " ;\n\t\tlv2:index " << index << " ;\n\t\tlv2:symbol "
        << quoted(port.symbol) << " ;\n\t\tlv2:name " << quoted(port.name);

    const bool control = port.kind == PortKind::controlInput || port.kind == PortKind::controlOutput;
    if (control)
    {
        // The default keeps its exact value, while the bounds may move outwards: the minimum
        // towards minus infinity, the maximum towards plus infinity.
        out << " ;\n\t\tlv2:default " << number(port.defaultValue) << " ;\n\t\tlv2:minimum "
            << bound(port.minimum, -HUGE_VALF) << " ;\n\t\tlv2:maximum " << bound(port.maximum, HUGE_VALF);
        if (port.toggled)
            out << " ;\n\t\tlv2:portProperty lv2:toggled";
        if (port.integer)
            out << " ;\n\t\tlv2:portProperty lv2:integer";
        if (port.bypassSwitch)
            out << " ;\n\t\tlv2:designation lv2:enabled";
        if (port.reportsLatency)
            out << " ;\n\t\tlv2:portProperty lv2:reportsLatency ;\n\t\tlv2:designation lv2:latency";
        writeUnit(out, port.unit);
    }
    out << "\n\t]";
}
} // namespace

// A dash is held back until another letter or digit arrives, so none appears at the start or end
// and a run of other characters gives just one. "Hot & Loud!" becomes hot-loud: the space,
// ampersand and space leave one dash pending, and the one pending after the exclamation mark is
// dropped. A name without ASCII letters or digits gives an empty slug.
std::string presetSlug(const char* presetName)
{
    std::string slug;
    bool pendingDash = false;
    for (const char* c = presetName; *c != 0; ++c)
    {
        // Lower case is worked out for ASCII only, so the result does not depend on the locale.
        // Bytes of accented letters count as separators.
        const char lower = *c >= 'A' && *c <= 'Z' ? (char) (*c - 'A' + 'a') : *c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
        {
            if (pendingDash && !slug.empty())
                slug += '-';
            pendingDash = false;
            slug += lower;
        }
        else
        {
            pendingDash = true;
        }
    }
    return slug;
}

std::string manifest(const std::string& binaryName)
{
    std::ostringstream out;
    out << prefixes;
    out << uri(zorozir_lv2::pluginUri) << "\n\ta lv2:Plugin ;\n\tlv2:binary " << uri(binaryName)
        << " ;\n\trdfs:seeAlso " << uri(pluginFile) << " .\n\n";
    out << uri(zorozir_lv2::uiUri) << "\n\ta ui:X11UI ;\n\tui:binary " << uri(binaryName)
        << " ;\n\trdfs:seeAlso " << uri(uiFile) << " .\n";
    // Type and target are stated here so that a host can list the presets for the plug-in from the
    // manifest alone; the values are behind the seeAlso link.
    for (const auto& preset : factory_presets::all)
        out << "\n"
            << presetUri(preset) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri(zorozir_lv2::pluginUri)
            << " ;\n\trdfs:seeAlso " << uri(presetsFile) << " .\n";
    return out.str();
}

// Only the minor and micro numbers are written, because LV2 has no property for a major version:
// an incompatible plug-in takes a new URI instead. The port list comes last, and its final
// separator closes the whole plug-in statement.
std::string pluginDescription(const Version& version)
{
    std::ostringstream out;
    out << prefixes;
    out << uri(zorozir_lv2::pluginUri) << "\n\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
        << "\tdoap:name \"Ostrel Zorozir\" ;\n"
        << "\trdfs:comment \"Oversampling clipper\" ;\n"
        << "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "\tdoap:maintainer [\n\t\tfoaf:name \"Ostrel Audio\" ;\n"
        << "\t\tfoaf:homepage <https://ostrel-audio.example>\n\t] ;\n"
        << "\tlv2:minorVersion " << version.minor << " ;\n"
        << "\tlv2:microVersion " << version.micro << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ;\n"
        << "\topts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "\tlv2:extensionData state:interface ;\n"
        << "\tui:ui " << uri(zorozir_lv2::uiUri) << " ;\n"
        << "\tlv2:port\n";
    // The comma operator writes the port first and its separator second: a comma between ports, a
    // full stop after the last.
    for (uint32_t index = 0; index < zorozir_lv2::port::count; ++index)
        writePort(out, index), out << (index + 1 < zorozir_lv2::port::count ? " ,\n" : " .\n");
    return out.str();
}

std::string presets()
{
    std::ostringstream out;
    out << prefixes;
    for (const auto& preset : factory_presets::all)
    {
        namespace parameters = zorozir_parameters;
        // A host matches these values to ports by symbol, so each parameter id here has to equal
        // the symbol of its port. The switch is stored as 1 or 0 because preset values are
        // numbers.
        const std::pair<const char*, float> values[] = {
            {parameters::threshold.id, preset.thresholdDb},
            {parameters::gain.id, preset.gainDb},
            {parameters::positive.id, preset.positiveDrive},
            {parameters::negative.id, preset.negativeDrive},
            {parameters::saturate.id, preset.saturate ? 1.0f : 0.0f}};

        out << presetUri(preset) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri(zorozir_lv2::pluginUri)
            << " ;\n\trdfs:label " << quoted(preset.name) << " ;\n\trdfs:comment " << quoted(preset.purpose)
            << " ;\n\tlv2:port\n";
        for (size_t i = 0; i < std::size(values); ++i)
            out << "\t\t[\n\t\t\tlv2:symbol " << quoted(values[i].first) << " ;\n\t\t\tpset:value "
                << number(values[i].second) << "\n\t\t]" << (i + 1 < std::size(values) ? " ,\n" : " .\n\n");
    }
    return out.str();
}

// A host that lacks one of the required features cannot run the UI. Instance access hands the UI
// the plug-in's own instance, so both must live in one process. It is written as a full URI
// because the prefix block has no entry for it.
std::string uiDescription(const std::string& binaryName)
{
    std::ostringstream out;
    out << prefixes;
    out << uri(zorozir_lv2::uiUri) << "\n\ta ui:X11UI ;\n\tui:binary " << uri(binaryName) << " ;\n"
        << "\tlv2:requiredFeature ui:parent , ui:idleInterface , <http://lv2plug.in/ns/ext/instance-access> "
           ";\n"
        << "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize .\n";
    return out.str();
}

} // namespace lv2_turtle

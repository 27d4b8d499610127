/*
 * Gives the host tables of C functions that forward to C++ objects. The two exported functions
 * return static descriptors, whose instantiate functions create a ZorozirLv2Plugin or a
 * ZorozirLv2Ui; its pointer becomes the host's opaque handle. The other callbacks turn that handle
 * back into the object through pluginOf and uiOf, until the cleanup callback deletes it. The UI
 * receives the plug-in object through the instance-access feature and is refused without it.
 */
#include <cstring>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "Lv2Features.h"
#include "Lv2Identity.h"
#include "ZorozirLv2Plugin.h"
#include "ZorozirLv2Ui.h"

// The two entry points LV2 hosts look up in the bundle's binary: the plug-in and its UI, in one
// library so that the UI reaches the very processor the host runs.

namespace
{
using zorozir_lv2::featureData;

// The cast is valid because instantiate hands out a pointer of exactly this type; a pointer to a
// base class there could have a different address.
ZorozirLv2Plugin& pluginOf(LV2_Handle instance)
{
    return *static_cast<ZorozirLv2Plugin*>(instance);
}

ZorozirLv2Ui& uiOf(LV2UI_Handle ui)
{
    return *static_cast<ZorozirLv2Ui*>(ui);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features)
{
    // A null handle tells the host that instantiation failed.
    if (sampleRate <= 0.0)
        return nullptr;
    return new ZorozirLv2Plugin(sampleRate, featureData<const LV2_URID_Map*>(features, LV2_URID__map),
                                features);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*)
{
    return pluginOf(instance).save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t, const LV2_Feature* const*)
{
    return pluginOf(instance).restore(retrieve, handle);
}

const void* extensionData(const char* uri)
{
    // Static, since the host goes on using the interface after this call has returned.
    static const LV2_State_Interface state{save, restore};
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// The entries are matched by position: after instantiate come connect_port, activate, run,
// deactivate and cleanup. The lambdas capture nothing, which is what lets them convert to C
// function pointers.
const LV2_Descriptor pluginDescriptor{
    zorozir_lv2::pluginUri,
    instantiate,
    [](LV2_Handle instance, uint32_t port, void* data) { pluginOf(instance).connectPort(port, data); },
    [](LV2_Handle instance) { pluginOf(instance).activate(); },
    [](LV2_Handle instance, uint32_t numFrames) { pluginOf(instance).run(numFrames); },
    [](LV2_Handle instance) { pluginOf(instance).deactivate(); },
    [](LV2_Handle instance) { delete &pluginOf(instance); },
    extensionData,
};

LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features)
{
    // The feature's data is the handle that instantiate returned, so it has the type this cast
    // expects.
    auto* plugin = featureData<ZorozirLv2Plugin*>(features, LV2_INSTANCE_ACCESS_URI);
    ZorozirLv2Ui::HostFeatures host;
    host.write = write;
    host.controller = controller;
    host.parent = featureData<LV2UI_Widget>(features, LV2_UI__parent);
    host.resize = featureData<const LV2UI_Resize*>(features, LV2_UI__resize);
    host.touch = featureData<const LV2UI_Touch*>(features, LV2_UI__touch);

    // Checked before anything is created, so a refusal leaves nothing to delete. The parameter
    // pluginUri hides the constant of the same name, which therefore needs its namespace.
    if (plugin == nullptr || host.parent == nullptr || widget == nullptr ||
        std::strcmp(pluginUri, zorozir_lv2::pluginUri) != 0)
        return nullptr;

    auto* ui = new ZorozirLv2Ui(*plugin, host);
    *widget = ui->getWidget();
    return ui;
}

const void* uiExtensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idle{[](LV2UI_Handle ui) { return uiOf(ui).idle(); }};
    // This resize runs from host to UI, opposite to the host's own feature read in instantiateUi.
    // The handle inside stays null; the function expects the UI's handle as its first argument.
    static const LV2UI_Resize resize{nullptr, [](LV2UI_Feature_Handle ui, int width, int height)
                                     { return uiOf(ui).hostResized(width, height); }};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &resize;
    return nullptr;
}

const LV2UI_Descriptor uiDescriptor{
    zorozir_lv2::uiUri,
    instantiateUi,
    [](LV2UI_Handle ui) { delete &uiOf(ui); },
    [](LV2UI_Handle ui, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    { uiOf(ui).portEvent(port, size, format, buffer); },
    uiExtensionData,
};
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // Hosts count up from 0 until they get null, so index 1 ends the list.
    return index == 0 ? &pluginDescriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}

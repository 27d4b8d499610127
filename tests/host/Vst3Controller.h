#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

#include "HostedPlugin.h"

namespace host_support
{

/** The built VST3 bundle's component and edit controller, created and connected through the
    SDK's interfaces alone, for what JUCE's hosting does not ask (program lists with one entry). */
class Vst3Controller
{
public:
    static Vst3Controller create()
    {
        Vst3Controller result;
        result.module = std::make_unique<juce::DynamicLibrary>();
        if (!result.module->open(vst3Binary(builtVst3Bundle()).getFullPathName()))
            return result;

        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto getFactory = reinterpret_cast<GetFactory>(result.module->getFunction("GetPluginFactory"));
        if (getFactory == nullptr || !enterVst3Module(*result.module))
            return result;
        result.entered = true;

        result.factory = getFactory();
        if (result.factory == nullptr)
            return result;

        for (Steinberg::int32 i = 0; i < result.factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            result.factory->getClassInfo(i, &info);
            const juce::String category(info.category);
            void* object = nullptr;
            if (category == kVstAudioEffectClass && result.component == nullptr &&
                result.factory->createInstance(info.cid, Steinberg::Vst::IComponent::iid, &object) ==
                    Steinberg::kResultOk)
                result.component = static_cast<Steinberg::Vst::IComponent*>(object);
            else if (category == kVstComponentControllerClass && result.controller == nullptr &&
                     result.factory->createInstance(info.cid, Steinberg::Vst::IEditController::iid,
                                                    &object) == Steinberg::kResultOk)
                result.controller = static_cast<Steinberg::Vst::IEditController*>(object);
        }
        if (result.component == nullptr || result.controller == nullptr)
            return result;

        result.component->initialize(nullptr);
        result.controller->initialize(nullptr);
        Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
        Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
        result.component->queryInterface(Steinberg::Vst::IConnectionPoint::iid, (void**) &componentPoint);
        result.controller->queryInterface(Steinberg::Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
            result.connected = true;
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controllerPoint != nullptr)
            controllerPoint->release();
        return result;
    }

    Vst3Controller(Vst3Controller&& other) noexcept
        : module(std::move(other.module))
        , entered(std::exchange(other.entered, false))
        , connected(std::exchange(other.connected, false))
        , factory(std::exchange(other.factory, nullptr))
        , component(std::exchange(other.component, nullptr))
        , controller(std::exchange(other.controller, nullptr))
    {
    }

    ~Vst3Controller()
    {
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (entered)
            exitVst3Module(*module);
    }

    bool isValid() const { return connected; }

    /** The names of the programs in every program list of the controller's unit interface. */
    juce::StringArray programNames() const
    {
        juce::StringArray names;
        Steinberg::Vst::IUnitInfo* units = nullptr;
        if (controller->queryInterface(Steinberg::Vst::IUnitInfo::iid, (void**) &units) !=
            Steinberg::kResultOk)
            return names;

        for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Steinberg::Vst::ProgramListInfo info{};
            if (units->getProgramListInfo(list, info) != Steinberg::kResultOk)
                continue;
            for (Steinberg::int32 program = 0; program < info.programCount; ++program)
            {
                Steinberg::Vst::String128 name{};
                if (units->getProgramName(info.id, program, name) == Steinberg::kResultOk)
                    names.add(juce::String(juce::CharPointer_UTF16(
                        reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name))));
            }
        }
        units->release();
        return names;
    }

private:
    Vst3Controller() = default;

    std::unique_ptr<juce::DynamicLibrary> module; // closes the library last
    bool entered = false;
    bool connected = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
};

} // namespace host_support

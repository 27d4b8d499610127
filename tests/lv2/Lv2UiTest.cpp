#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "MainPanelLayout.h"

// The editor as an LV2 UI in a host of our own on the test command's X server: an X11 parent
// window, instance access, the idle interface driven from this thread, which is the only one
// running JUCE's messages while a UI is open. This executable links no JUCE of its own.

namespace
{
constexpr uint32_t thresholdPort = 4;

/** The built bundle's plug-in and its UI descriptor, from the very library lilv loaded. */
class Bundle
{
public:
    Bundle()
        : world(lilv_world_new())
    {
        auto* bundle = lilv_new_file_uri(world, nullptr, OSTREL_LV2_BUNDLE_PATH "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        auto* uri = lilv_new_uri(world, OSTREL_LV2_URI);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr)
            return;

        auto* uis = lilv_plugin_get_uis(plugin);
        const auto* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        auto* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        library = dlopen(path, RTLD_NOW);
        lilv_free(path);
        lilv_uis_free(uis);
        if (library == nullptr)
            return;
        using Entry = const LV2UI_Descriptor* (*) (uint32_t);
        if (auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor")))
            descriptor = entry(0);
    }

    ~Bundle()
    {
        if (library != nullptr)
            dlclose(library);
        lilv_world_free(world);
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;

    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri)
                     {
                         auto& uris = static_cast<Bundle*>(handle)->uris;
                         for (size_t i = 0; i < uris.size(); ++i)
                             if (uris[i] == uri)
                                 return (LV2_URID) i + 1;
                         uris.emplace_back(uri);
                         return (LV2_URID) uris.size();
                     }};
    std::vector<std::string> uris;
};

/** One plug-in instance with its UI open in a parent window of ours. */
class OpenUi
{
public:
    OpenUi(Bundle& bundle, Display* display)
        : bundle(bundle)
        , display(display)
    {
        LV2_Feature mapFeature{LV2_URID__map, &bundle.map};
        const LV2_Feature* pluginFeatures[] = {&mapFeature, nullptr};
        instance = lilv_plugin_instantiate(bundle.plugin, 48000.0, pluginFeatures);
        if (instance == nullptr)
            return;
        controls.assign(lilv_plugin_get_num_ports(bundle.plugin), 0.0f);
        lilv_plugin_get_port_ranges_float(bundle.plugin, nullptr, nullptr, controls.data());
        lilv_instance_activate(instance);

        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1100, 576, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        open();
    }

    /** Opens the UI on this instance, as a host does each time the user shows it. */
    void open()
    {
        LV2_Feature mapFeature{LV2_URID__map, &bundle.map};
        LV2_Feature parentFeature{LV2_UI__parent, (void*) (uintptr_t) parent};
        LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instance)};
        LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* uiFeatures[] = {&mapFeature, &parentFeature, &instanceFeature, &idleFeature,
                                           nullptr};
        LV2UI_Widget widget = nullptr;
        ui = bundle.descriptor->instantiate(
            bundle.descriptor, OSTREL_LV2_URI, "",
            [](LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer)
            {
                if (protocol == 0 && size == sizeof(float))
                    static_cast<OpenUi*>(controller)
                        ->writes.emplace_back(port, *static_cast<const float*>(buffer));
            },
            this, &widget, uiFeatures);
        idle = static_cast<const LV2UI_Idle_Interface*>(
            bundle.descriptor->extension_data(LV2_UI__idleInterface));
        editorWindow = (Window) (uintptr_t) widget;
    }

    ~OpenUi()
    {
        close();
        if (instance != nullptr)
        {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        if (parent != 0)
            XDestroyWindow(display, parent);
        XSync(display, False);
    }

    bool isOpen() const { return ui != nullptr && idle != nullptr && editorWindow != 0; }

    /** Where a point of the panel's base-size layout is on the screen (the parent sits at the origin). */
    juce::Point<int> onScreen(juce::Point<int> panelPoint)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, editorWindow, &attributes);
        const auto scale = (double) attributes.width / main_panel_layout::baseWidth;
        return (panelPoint.toDouble() * scale).roundToInt();
    }

    /** What a toolkit does to the window it embeds when it lays out its own window. */
    void hostSizesTheWindow(int width, int height)
    {
        XResizeWindow(display, editorWindow, (unsigned) width, (unsigned) height);
        XSync(display, False);
    }

    void close()
    {
        if (ui != nullptr)
            bundle.descriptor->cleanup(ui);
        ui = nullptr;
    }

    /** The host's UI loop for a while: idle calls about 60 times a second. */
    void pump(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            if (ui != nullptr)
                idle->idle(ui);
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    void hostSets(uint32_t port, float value)
    {
        controls[port] = value;
        bundle.descriptor->port_event(ui, port, sizeof(float), 0, &value);
    }

    /** The pixels of a part of the editor's panel, as the screen shows them. */
    std::vector<unsigned long> pixels(juce::Rectangle<int> area)
    {
        std::vector<unsigned long> result;
        if (auto* image = XGetImage(display, parent, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                    (unsigned) area.getHeight(), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    result.push_back(XGetPixel(image, x, y));
            XDestroyImage(image);
        }
        return result;
    }

    /** Drags with the real mouse (xdotool, on the same server) while the UI loop keeps running. */
    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        const auto command = "xdotool mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                             " mousedown 1 sleep 0.2 mousemove " + std::to_string(from.x) + " " +
                             std::to_string((from.y + to.y) / 2) + " sleep 0.2 mousemove " +
                             std::to_string(to.x) + " " + std::to_string(to.y) + " sleep 0.2 mouseup 1";
        std::thread mouse([command] { std::system(command.c_str()); });
        pump(std::chrono::milliseconds(1500));
        mouse.join();
        pump(std::chrono::milliseconds(300));
    }

    std::vector<std::pair<uint32_t, float>> writes;

private:
    Bundle& bundle;
    Display* display;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    Window parent = 0, editorWindow = 0;
    LV2UI_Handle ui = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

class Lv2Ui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
        // Every toolkit a host is built on (GTK, Qt) has these on the server before a plug-in's UI
        // opens; JUCE looks them up without creating them and fails on a bare server without.
        for (const auto* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS"})
            XInternAtom(display, name, False);
        XSync(display, False);
        ASSERT_NE(bundle.plugin, nullptr);
        ASSERT_NE(bundle.descriptor, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    Bundle bundle;
    Display* display = nullptr;
};

const auto thresholdKnob = main_panel_layout::knobArea(main_panel_layout::thresholdKnobX);
} // namespace

// A knob the user turns is a port write to the host; a port the host sets turns the knob and is
// not written back.
TEST_F(Lv2Ui, KnobsWriteThePortsAndPortEventsMoveTheKnobs)
{
    OpenUi ui(bundle, display);
    ASSERT_TRUE(ui.isOpen());
    ui.pump(std::chrono::milliseconds(1500));

    const auto before = ui.pixels(thresholdKnob);
    ui.hostSets(thresholdPort, -8.0f);
    ui.pump(std::chrono::milliseconds(500));
    EXPECT_NE(ui.pixels(thresholdKnob), before) << "the threshold knob did not move";
    EXPECT_TRUE(ui.writes.empty()) << "a value from the host went back to it";

    const auto centre = ui.onScreen(thresholdKnob.getCentre());
    ui.drag(centre, centre.translated(0, -120));
    ASSERT_FALSE(ui.writes.empty()) << "dragging the threshold knob wrote no port";
    for (const auto& [port, value] : ui.writes)
    {
        EXPECT_EQ(port, thresholdPort);
        EXPECT_GE(value, -10.0f);
        EXPECT_LE(value, 0.0f);
    }
    EXPECT_GT(ui.writes.back().second, -8.0f) << "dragging up raises the threshold";
}

// Hosts close and reopen UIs at will, and show several instances' UIs at once; the editor's
// messages run on the host's thread only while some UI is open.
TEST_F(Lv2Ui, TwoInstancesOpenAtOnceThenClosedAndReopened)
{
    OpenUi first(bundle, display);
    OpenUi second(bundle, display);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    second.pump(std::chrono::milliseconds(1000));

    // Closing one leaves the other answering.
    first.close();
    const auto centre = second.onScreen(thresholdKnob.getCentre());
    second.hostSets(thresholdPort, -10.0f);
    second.drag(centre, centre.translated(0, -120));
    EXPECT_FALSE(second.writes.empty()) << "the remaining UI stopped answering";
    EXPECT_TRUE(first.writes.empty());

    // Both closed, JUCE's messages go back to its own thread; then the same instance opens again.
    second.close();
    second.pump(std::chrono::milliseconds(300));
    second.writes.clear();
    second.open();
    ASSERT_TRUE(second.isOpen());
    second.pump(std::chrono::milliseconds(1000));
    second.hostSets(thresholdPort, -10.0f);
    second.drag(centre, centre.translated(0, -120));
    EXPECT_FALSE(second.writes.empty()) << "the reopened UI does not answer";
}

// A host may size the window it embeds on its own (a GTK host keeps its window's size when the
// editor asks for a smaller one, and users resize hosts' plug-in windows): the editor fills the
// size the window has, or in a window of another shape the largest of its own shape that fits.
TEST_F(Lv2Ui, TheEditorFitsTheSizeTheHostGivesItsWindow)
{
    struct Case
    {
        int windowWidth, windowHeight, editorWidth;
    };
    for (const auto& c : {Case{825, 432, 825}, Case{900, 520, 900}, Case{1000, 432, 825}})
    {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        OpenUi ui(bundle, display);
        ASSERT_TRUE(ui.isOpen());
        ui.pump(std::chrono::milliseconds(1000));
        ui.hostSizesTheWindow(c.windowWidth, c.windowHeight);
        ui.pump(std::chrono::milliseconds(500));

        // Where the knob is on an editor of the expected width.
        const auto scale = (double) c.editorWidth / main_panel_layout::baseWidth;
        const auto knob = (thresholdKnob.toDouble() * scale).toNearestInt();
        const auto before = ui.pixels(knob);
        ui.hostSets(thresholdPort, -8.0f);
        auto movedWhereExpected = false;
        for (int attempt = 0; attempt < 50 && !movedWhereExpected; ++attempt)
        {
            ui.pump(std::chrono::milliseconds(100));
            movedWhereExpected = ui.pixels(knob) != before;
        }
        EXPECT_TRUE(movedWhereExpected) << "the threshold knob is not drawn " << c.editorWidth << " wide";
    }
}

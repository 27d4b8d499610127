/*
 * Checks that a visualiser already sized for the clip picture makes no counted allocation while it
 * takes 100 stereo blocks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "AudioVisualComponent2.h"
#include "MainPanelLayout.h"

TEST(RealtimeAllocation, ClipVisualiserTakesSamplesWithoutAllocating)
{
    // Sizing the visualiser and filling the envelope come before the count starts, so their own
    // allocations stay out of it.
    AudioVisualComponent2 visualiser;
    visualiser.setBufferSize(main_panel_layout::clipPictureBins);
    visualiser.setInputSamplesPerBlock(main_panel_layout::samplesPerClipPictureBin);
    std::vector<float> envelope(4096, 0.5f);
    const float* channels[] = {envelope.data(), envelope.data()};

    // Enough blocks to wrap the ring of bins several times.
    allocation_counter::start();
    for (int block = 0; block < 100; ++block)
        visualiser.pushBuffer(channels, 2, (int) envelope.size());
    EXPECT_EQ(allocation_counter::stop(), 0);
}

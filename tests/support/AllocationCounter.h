#pragma once

/** Counts heap allocations made by the calling thread while counting is switched on. Linked
    into the one test executable that checks the audio path; it replaces the global allocation
    functions there. */
namespace allocation_counter
{
void start();
int stop(); // allocations since start()
} // namespace allocation_counter

#pragma once

// Waits the given time while the thread's events keep being served, so the
// user interface stays alive and sockets keep answering.
void NkDelay(int milliseconds);

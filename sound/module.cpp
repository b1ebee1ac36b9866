#include "sound/module.h"

ModuleHeaderFields ModuleHeader = {};
uint8_t OrderList[kMaxOrders] = {};
hw::FarPtr InstrumentBlocks[kMaxInstruments] = {};
hw::FarPtr PatternBuffers[kMaxPatterns] = {};
uint16_t ChannelCount = 0;
hw::FarPtr SampleBuffer = {};

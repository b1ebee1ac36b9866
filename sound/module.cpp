#include "sound/module.h"

ModuleHeaderFields ModuleHeader = {};
uint8_t OrderList[kMaxOrders] = {};
constinit hw::FarPtr InstrumentBlocks[kMaxInstruments] = {};
constinit hw::FarPtr PatternBuffers[kMaxPatterns] = {};
uint16_t ChannelCount = 0;
constinit hw::FarPtr SampleBuffer = {};

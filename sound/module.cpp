#include "sound/module.h"

ModuleHeaderFields ModuleHeader = {};
uint8_t OrderList[kMaxOrders] = {};
constinit ModuleBlock InstrumentBlocks[kMaxInstruments] = {};
constinit ModuleBlock PatternBuffers[kMaxPatterns] = {};
uint16_t ChannelCount = 0;
constinit hw::FarPtr SampleBuffer = {};

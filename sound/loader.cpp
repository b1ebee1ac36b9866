// The module loader: the song from the start of DataFile into the card's memory and the pattern
// buffers. Only what the player uses is read; a damaged file loads into something playable
// without any read or write outside the buffers.
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "sound/gus_io.h"
#include "sound/module.h"

namespace {

constexpr uint16_t kParagraph = 16;
constexpr uint16_t kSampleBufferParagraphs = 4096;  // 65,536 bytes
constexpr uint32_t kCardMemory = 0x100000;
constexpr uint8_t kChannelDisabled = 0x80;

// Entry flag byte of a packed pattern.
constexpr uint8_t kChannelBits = 0x1F;
constexpr uint8_t kHasNote = 0x20;
constexpr uint8_t kHasVolume = 0x40;
constexpr uint8_t kHasCommand = 0x80;

bool Allocate(uint16_t paragraphs, hw::FarPtr* block) {
  return AllocateParagraphs(paragraphs, block);
}

bool Allocate(uint16_t paragraphs, ModuleBlock* block) {
  hw::FarPtr far;
  if (!AllocateParagraphs(paragraphs, &far)) return false;
  block->segment = far.segment;
  return true;
}

uint16_t ReadWordAt(uint32_t offset) {
  uint16_t word = 0;
  SeekDataFile(offset);
  hw::DosReadNear(DataFile, &word, 2);
  return word;
}

// The packed pattern data, read a block at a time into SampleBuffer, which the samples no longer
// need. At the end of the file Next fails, and whatever the pattern has not given by then stays
// empty.
class PackedBytes {
 public:
  static constexpr uint16_t kBlock = 4096;

  bool Next(uint8_t* byte) {
    if (at_ == have_) {
      have_ = hw::DosRead(DataFile, Module.SampleBuffer, kBlock);
      at_ = 0;
      if (have_ == 0) return false;
    }
    *byte = hw::Read8(Module.SampleBuffer.At(at_++));
    return true;
  }

 private:
  uint16_t have_ = 0;
  uint16_t at_ = 0;
};

void StoreCell(hw::FarPtr pattern, uint16_t index, const PatternCell& cell) {
  hw::CopyFromNear(pattern.At(uint16_t(index * sizeof(PatternCell))), &cell, sizeof cell);
}

void FillEmpty(hw::FarPtr pattern) {
  const uint16_t cells = uint16_t(kRowsPerPattern * Module.ChannelCount);
  for (uint16_t i = 0; i < cells; ++i) StoreCell(pattern, i, kEmptyCell);
}

void Unpack(hw::FarPtr pattern) {
  PackedBytes packed;
  uint8_t ignored;
  if (!packed.Next(&ignored) || !packed.Next(&ignored)) return;  // the packed length
  for (uint16_t row = 0; row < kRowsPerPattern; ++row) {
    for (;;) {
      uint8_t flag;
      if (!packed.Next(&flag)) return;
      if (flag == 0) break;
      PatternCell cell = kEmptyCell;
      if ((flag & kHasNote) && !(packed.Next(&cell.note) && packed.Next(&cell.instrument))) return;
      if ((flag & kHasVolume) && !packed.Next(&cell.volume)) return;
      if ((flag & kHasCommand) && !(packed.Next(&cell.command) && packed.Next(&cell.info))) return;
      const uint8_t channel = flag & kChannelBits;
      if (channel < Module.ChannelCount)
        StoreCell(pattern, uint16_t(row * Module.ChannelCount + channel), cell);
    }
  }
}

// A sample that one read cannot take is cut to what it can; loop points outside the sample are
// brought inside it, and a loop with nothing in it plays the sample once.
void KeepSampleInBounds(InstrumentFields* in) {
  if (in->length > player::kLongestSample) in->length = player::kLongestSample;
  if (in->loopEnd > in->length) in->loopEnd = in->length;
  if (in->flags == instrument::kLooped && in->loopBegin >= in->loopEnd) in->flags = 0;
}

// An instrument that gets no sample on the card plays nothing: no length, no loop, and card
// address 0 rather than what the file's header holds there.
void NoSample(InstrumentFields* in) {
  in->length = 0;
  in->loopBegin = in->loopEnd = 0;
  in->flags = 0;
  in->cardAddress = 0;
}

}  // namespace

uint16_t LoadModule() {
  hw::DosReadNear(DataFile, &Module.ModuleHeader, sizeof Module.ModuleHeader);
  const uint16_t instruments = Module.ModuleHeader.instrumentCount;
  const uint16_t patterns = Module.ModuleHeader.patternCount;
  // Counts beyond the tables: the module cannot be held.
  if (SongLength > kMaxOrders || instruments > kMaxInstruments || patterns > kMaxPatterns) {
    return 1;
  }
  hw::DosReadNear(DataFile, Module.OrderList, SongLength);

  for (uint16_t i = 0; i < instruments; ++i) {
    if (!Allocate(instrument::kBlockBytes / kParagraph, &Module.InstrumentBlocks[i])) return 1;
    hw::Fill32(Module.InstrumentBlocks[i], 0, instrument::kBlockBytes / 4);
  }

  uint32_t pointerAt = hw::DosSeek(DataFile, 1, 0);
  for (uint16_t i = 0; i < instruments; ++i) {
    const uint16_t parapointer = ReadWordAt(pointerAt);
    // Parapointer 0 is the format's "no instrument here": the block stays empty.
    if (parapointer != 0) {
      SeekDataFile(uint32_t(parapointer) * kParagraph);
      hw::DosRead(DataFile, Module.InstrumentBlocks[i], instrument::kHeaderBytes);
      InstrumentFields fields;
      ReadInstrument(Module.InstrumentBlocks[i], &fields);
      // Only a sample instrument has a sample: an AdLib one holds its FM registers where a
      // sample's length, loop and address would be.
      if (fields.type != instrument::kSample) NoSample(&fields);
      KeepSampleInBounds(&fields);
      WriteInstrument(Module.InstrumentBlocks[i], fields);
    }
    pointerAt += 2;
  }

  if (!Allocate(kSampleBufferParagraphs, &Module.SampleBuffer)) return 1;
  uint32_t cardAddress = 0;
  for (uint16_t i = 0; i < instruments; ++i) {
    InstrumentFields fields;
    ReadInstrument(Module.InstrumentBlocks[i], &fields);
    const uint32_t length = fields.length;
    if (length == 0) continue;
    if (cardAddress + length > kCardMemory) {
      // Beyond the card's memory: the instrument keeps no sample.
      NoSample(&fields);
      WriteInstrument(Module.InstrumentBlocks[i], fields);
      continue;
    }
    SeekDataFile(uint32_t(fields.paragraph) * kParagraph);
    hw::DosRead(DataFile, Module.SampleBuffer, uint16_t(length));
    fields.cardAddress = cardAddress;
    WriteInstrument(Module.InstrumentBlocks[i], fields);
    for (uint32_t b = 0; b < length; ++b) {
      const uint8_t byte = hw::Read8(Module.SampleBuffer.At(uint16_t(b)));
      hw::DisableInterrupts();
      GusPoke(cardAddress, byte ^ 0x80);  // unsigned samples become the card's signed ones
      hw::EnableInterrupts();
      ++cardAddress;
    }
  }

  Module.ChannelCount = 0;
  for (uint8_t setting : Module.ModuleHeader.channelSettings) {
    if (!(setting & kChannelDisabled)) ++Module.ChannelCount;
  }

  pointerAt = sizeof Module.ModuleHeader + SongLength + 2u * instruments;
  for (uint16_t p = 0; p < patterns; ++p) {
    const uint16_t paragraphs = uint16_t(320u * Module.ChannelCount / kParagraph + 1);
    if (!Allocate(paragraphs, &Module.PatternBuffers[p])) return 1;
    FillEmpty(Module.PatternBuffers[p]);
    const uint16_t parapointer = ReadWordAt(pointerAt);
    // Parapointer 0 is the format's empty pattern.
    if (parapointer != 0) {
      SeekDataFile(uint32_t(parapointer) * kParagraph);
      Unpack(Module.PatternBuffers[p]);
    }
    pointerAt += 2;
  }
  return 0;
}

#include "sound/waveforms.h"

// 127 * sin(2 pi i / 64), rounded.
const int8_t SineWave[kWaveLength] = {
    0,    12,   25,   37,   49,   60,   71,   81,  90,  98,  106,  112,  117,  122,  125,  126,
    127,  126,  125,  122,  117,  112,  106,  98,  90,  81,  71,   60,   49,   37,   25,   12,
    0,    -12,  -25,  -37,  -49,  -60,  -71,  -81, -90, -98, -106, -112, -117, -122, -125, -126,
    -127, -126, -125, -122, -117, -112, -106, -98, -90, -81, -71,  -60,  -49,  -37,  -25,  -12,
};

// -127 + 2 i. Entries 0-51 (-127 to -25) are the player's ramp as its tables have always had
// it, and that table stops there, though vibrato and tremolo positions run over all 64. Entries
// 52-63 are this program's own choice: they go on rising in the same steps to -1, so that a
// vibrato or tremolo that runs through all 64 positions follows one unbroken ramp before it falls
// back to -127.
const int8_t RampWave[kWaveLength] = {
    -127, -125, -123, -121, -119, -117, -115, -113, -111, -109, -107, -105, -103, -101, -99, -97,
    -95,  -93,  -91,  -89,  -87,  -85,  -83,  -81,  -79,  -77,  -75,  -73,  -71,  -69,  -67, -65,
    -63,  -61,  -59,  -57,  -55,  -53,  -51,  -49,  -47,  -45,  -43,  -41,  -39,  -37,  -35, -33,
    -31,  -29,  -27,  -25,  -23,  -21,  -19,  -17,  -15,  -13,  -11,  -9,   -7,   -5,   -3,  -1,
};

const int8_t FlatWave[kWaveLength] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

const int8_t* const Waveforms[3] = {SineWave, RampWave, FlatWave};

/*
 * Turns a module into the song's text and back. SongText writes the header values, pans and
 * orders, then each pattern as a table. ModuleFromText reads line by line, choosing by the first
 * word, and holds the open pattern and its next row between lines. Both leave the form of a single
 * cell to CellText and ParseCell, and errors in reading go through Fail, which adds the line
 * number.
 */
#include "tools/song/song_text.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tools/song/score/notation.h"

namespace song {

namespace {

constexpr char kIntroduction[] =
    "# The show's song in the score notation: zorva-song builds song.s3m from this file and the\n"
    "# samples it synthesises (tools/song). One token a row and channel, as a tracker shows them:\n"
    "#   C-4 C#4  a note (letter, '-' or '#', octave 0..7)    .    nothing on this row\n"
    "#   @NN      its instrument (every note names one)         ^    note off\n"
    "#   vNN      a volume 0..64                                :Hxy an effect and its parameter\n"
    "# e.g. \"C-4@08v40:H46\", \".v20\", \".:D0F\". Each row starts with its number. Lines that\n"
    "# start with '#' are notes for the reader.\n";

// Each number brings its own leading space, so the result follows a key directly: {3, 0} gives " 3
// 0", and an empty list adds nothing.
std::string Numbers(const std::vector<int>& values) {
  std::string out;
  for (int v : values) {
    out += ' ';  // (not " " + string: GCC 12 at -O3 warns falsely about it)
    out += std::to_string(v);
  }
  return out;
}

[[noreturn]] void Fail(int line, const std::string& why) {
  throw std::invalid_argument("song text, line " + std::to_string(line) + ": " + why);
}

int Value(const std::string& word, int line, int low, int high) {
  size_t end = 0;
  int v = -1;
  try {
    v = std::stoi(word, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  // stoi stops at the first character it cannot use: "12x" gives 12 with end at 2, short of the
  // word's 3 characters, and is refused. An empty word passes the length test but fails on v,
  // still -1, as every caller's low is 0 or more.
  if (end != word.size() || v < low || v > high) {
    Fail(line, "\"" + word + "\" is not a number from " + std::to_string(low) + " to " +
                   std::to_string(high));
  }
  return v;
}

}  // namespace

std::string SongText(const s3m::Module& m) {
  const int channels = m.EnabledChannels();
  std::string out = kIntroduction;
  out += "name " + m.name + "\n";
  out += "speed " + std::to_string(m.initialSpeed) + "\n";
  out += "tempo " + std::to_string(m.initialTempo) + "\n";
  out += "global-volume " + std::to_string(m.globalVolume) + "\n";
  out += "master-volume " + std::to_string(m.masterVolume) + "\n";
  out += "# The channels' pans (0 left to 15 right), one for each channel that plays.\n";
  out +=
      "pans" + Numbers(std::vector<int>(m.channels.begin(), m.channels.begin() + channels)) + "\n";
  out += "orders" + Numbers(std::vector<int>(m.orders.begin(), m.orders.end())) + "\n";
  out += "# The instruments:";
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    // Numbered from 1 as the cells name them, so index 0 shows as @01; a new comment line begins
    // after every six.
    out += (i % 6 == 0 ? "\n#  " : "") + std::string(" @") + (i < 9 ? "0" : "") +
           std::to_string(i + 1) + " " + m.instruments[i].name;
  }
  out += "\n";
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    // The whole pattern is turned into tokens first, because a column's width is known only once
    // its longest token has been seen.
    std::vector<std::vector<std::string>> cells(s3m::kRows);
    std::vector<size_t> width;
    // Starting from the digits of the channel's number keeps the width at least that long, so the
    // unsigned subtractions for the padding cannot wrap.
    for (int c = 0; c < channels; ++c) width.push_back(std::to_string(c + 1).size());
    for (int row = 0; row < s3m::kRows; ++row) {
      for (int c = 0; c < channels; ++c) {
        cells[size_t(row)].push_back(score::CellText(m.patterns[p].at(row, c)));
        width[size_t(c)] = std::max(width[size_t(c)], cells[size_t(row)].back().size());
      }
    }
    out += "\npattern " + std::to_string(p) + "\n";
    // Two characters wide like the row numbers, to keep the headings over their columns, and
    // starting with '#' so that the reader skips the line.
    std::string numbers = "##";
    for (int c = 0; c < channels; ++c) {
      const std::string n = std::to_string(c + 1);
      numbers += ' ';
      numbers += n;
      if (c + 1 < channels) numbers.append(width[size_t(c)] - n.size(), ' ');
    }
    out += numbers + "\n";
    for (int row = 0; row < s3m::kRows; ++row) {
      std::string line = row < 10 ? "0" : "";
      line += std::to_string(row);
      for (int c = 0; c < channels; ++c) {
        const std::string& t = cells[size_t(row)][size_t(c)];
        line += ' ';
        line += t;
        if (c + 1 < channels) line.append(width[size_t(c)] - t.size(), ' ');
      }
      out += line + "\n";
    }
  }
  return out;
}

s3m::Module ModuleFromText(std::string_view text) {
  s3m::Module m;
  std::istringstream in{std::string(text)};
  std::string raw;
  // A row of kRows means that no pattern is waiting for rows. Starting there lets the first
  // "pattern" line pass the check that the one before is complete.
  int number = 0, channels = 0, row = s3m::kRows;
  bool havePans = false, haveOrders = false;
  s3m::Pattern* pattern = nullptr;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '#') continue;
    std::istringstream words(raw);
    std::string key;
    words >> key;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    auto one = [&](int low, int high) {
      if (rest.size() != 1) Fail(number, key + " takes one number");
      return Value(rest[0], number, low, high);
    };
    if (key == "name") {
      // Taken from the raw line, not from the split words, so that spaces inside the name survive;
      // 5 is the length of "name ".
      m.name = raw.size() > 5 ? raw.substr(5) : "";
      if (m.name.size() > 27) Fail(number, "a name of at most 27 characters");
    } else if (key == "speed") {
      m.initialSpeed = uint8_t(one(1, 255));
    } else if (key == "tempo") {
      m.initialTempo = uint8_t(one(33, 255));
    } else if (key == "global-volume") {
      m.globalVolume = uint8_t(one(0, 64));
    } else if (key == "master-volume") {
      m.masterVolume = uint8_t(one(0, 127));
    } else if (key == "pans") {
      if (rest.empty() || rest.size() > size_t(s3m::kMaxChannels)) Fail(number, "1 to 32 pans");
      for (size_t c = 0; c < rest.size(); ++c)
        m.channels[c] = uint8_t(Value(rest[c], number, 0, 15));
      channels = int(rest.size());
      havePans = true;
    } else if (key == "orders") {
      // Numbers are appended, so a long list may be spread over several "orders" lines.
      for (const std::string& o : rest) m.orders.push_back(uint8_t(Value(o, number, 0, 255)));
      haveOrders = true;
    } else if (key == "pattern") {
      // The number of pans sets how many tokens each row must have.
      if (!havePans) Fail(number, "the pans come before the patterns");
      if (row != s3m::kRows)
        Fail(number, "the pattern before has " + std::to_string(row) + " rows, not 64");
      // The number must equal the count so far, which keeps a pattern's number the same as its
      // index in m.patterns.
      if (one(0, 254) != int(m.patterns.size())) {
        Fail(number,
             "patterns come in order: this one is pattern " + std::to_string(m.patterns.size()));
      }
      m.patterns.emplace_back();
      // Taken anew for each pattern, since growing the vector can move the earlier ones and leave
      // an old pointer dangling.
      pattern = &m.patterns.back();
      row = 0;
    } else {
      if (!pattern || row == s3m::kRows)
        Fail(number, "\"" + key + "\" is no key and no row of a pattern");
      // Read as decimal despite the leading zero, so "07" is row 7. A skipped or repeated row
      // stops here.
      if (Value(key, number, 0, 63) != row)
        Fail(number, "row " + std::to_string(row) + " comes here");
      if (rest.size() != size_t(channels)) {
        Fail(number,
             std::to_string(rest.size()) + " tokens for " + std::to_string(channels) + " channels");
      }
      for (int c = 0; c < channels; ++c) {
        try {
          pattern->at(row, c) = score::ParseCell(rest[size_t(c)]);
        } catch (const std::invalid_argument& e) {
          // Thrown again through Fail to put the line number before ParseCell's own message.
          Fail(number, e.what());
        }
      }
      ++row;
    }
  }
  if (!haveOrders) Fail(number, "no order list");
  if (row != s3m::kRows)
    Fail(number, "the last pattern has " + std::to_string(row) + " rows, not 64");
  return m;
}

}  // namespace song

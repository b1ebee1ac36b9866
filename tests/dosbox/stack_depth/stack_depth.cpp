// stack_depth: the deepest call chain of a DOS program from gcc's call graphs (-fstack-usage
// -fcallgraph-info=su), against the stacks that its link map reserves.
//
//   stack_depth MAP OBJECT_DIR... [--irq-root NAME] [--recursion NAME=LEVELS]...
//               [--indirect-targets PATH_PART]
//
// Every .ci file under the object folders is read. The foreground starts at ZorvaMain; the
// interrupt stack at NAME (the mangled name of the handler given to InterruptHandlerVector),
// entered twice because a nested entry stays on the stack it finds. An indirect call (the
// player's handler tables) counts as a call of the deepest function that is not already on the
// chain, among the functions of the objects whose path contains PATH_PART (all, by default): a
// handler that called back into its caller would be a recursion, which the direct calls show.
// Recursion is an error unless --recursion bounds it: a function whose mangled name is NAME (or a
// compiler's clone of it, NAME.part.0) then calls itself up to LEVELS deep. Each call level adds
// its return address; each stack keeps a margin for what the call graph cannot see (the entry
// stub's pushes, the BIOS and DOS running on the caller's stack, an interrupt on the foreground
// stack).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kReturnAddress = 4;
constexpr int kMargin = 512;
constexpr char kMainRoot[] = "_Z9ZorvaMainv";
constexpr char kHandlerRegistration[] = "_ZN2hw22InterruptHandlerVectorEPFvvE";

struct Function {
  std::string name;
  std::string object;  // the call graph file it comes from
  int frame = 0;
  bool unbounded = false;
  std::vector<std::string> callees;
};

std::map<std::string, Function> functions;
// Static functions, inline functions and template instances are titled "file:name"; calls from
// other files name them bare.
std::map<std::string, std::string> titleByBareName;

std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(key + ": \"");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 3;
  return line.substr(start, line.find('"', start) - start);
}

void ReadGraph(const std::filesystem::path& path) {
  static const std::regex kFrame(R"(\\n(\d+) bytes \(([a-z,]+)\))");
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("node:")) {
      std::smatch m;
      const std::string label = Field(line, "label");
      if (!std::regex_search(label, m, kFrame)) continue;  // declared here, defined elsewhere
      const std::string title = Field(line, "title");
      if (const size_t colon = title.rfind(':'); colon != std::string::npos) {
        titleByBareName[title.substr(colon + 1)] = title;
      }
      Function& f = functions[title];
      // A clone (name.part.0) is labelled by its suffix alone: show its mangled name.
      const std::string bare = title.substr(title.rfind(':') + 1);
      f.name = bare.find('.') != std::string::npos ? bare : label.substr(0, label.find("\\n"));
      f.frame = std::stoi(m[1]);
      f.object = path.string();
      f.unbounded = m[2] == "dynamic";
    } else if (line.starts_with("edge:")) {
      auto& callees = functions[Field(line, "sourcename")].callees;
      const std::string target = Field(line, "targetname");
      if (std::find(callees.begin(), callees.end(), target) == callees.end()) {
        callees.push_back(target);
      }
    }
  }
}

struct Depth {
  int bytes = 0;
  std::vector<std::string> chain;
  bool indirect = false;  // depends on the chain above it, through an indirect call
};

std::map<std::string, int> recursionLevels;  // by mangled name
std::map<std::string, Depth> memo;
std::map<std::string, int> activeCount;
int boundedActive = 0;  // results depend on the levels left while a bounded recursion runs
std::vector<std::string> problems;

Depth DeepestFrom(const std::string& title);

int RecursionLevels(const std::string& title) {
  std::string bare = title.substr(title.rfind(':') == std::string::npos ? 0 : title.rfind(':') + 1);
  bare = bare.substr(0, bare.find('.'));
  const auto it = recursionLevels.find(bare);
  return it == recursionLevels.end() ? 0 : it->second;
}

std::string indirectTargets;
int probing = 0;  // inside the search for an indirect call's target
bool probeReachedChain = false;

Depth DeepestOffChain() {
  Depth deepest;
  for (const auto& [title, f] : functions) {
    if (f.frame == 0 && f.callees.empty()) continue;
    if (activeCount[title] > 0) continue;
    if (f.object.find(indirectTargets) == std::string::npos) continue;
    // A function that would call back into the chain is no handler of its table.
    probeReachedChain = false;
    ++probing;
    const Depth d = DeepestFrom(title);
    --probing;
    if (probeReachedChain) continue;
    if (d.bytes > deepest.bytes) deepest = d;
  }
  deepest.indirect = true;
  return deepest;
}

Depth DeepestFrom(const std::string& title) {
  auto found = functions.find(title);
  if (found == functions.end() || found->second.name.empty()) {
    const auto bare = titleByBareName.find(title);
    if (bare == titleByBareName.end()) return {};  // outside the graph: not compiled here
    found = functions.find(bare->second);
  }
  const std::string& key = found->first;
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  const Function& f = found->second;
  const int levels = RecursionLevels(key);
  if (activeCount[key] > 0) {
    if (levels == 0 && probing > 0) {
      probeReachedChain = true;
      return {};
    }
    if (levels == 0) {
      problems.push_back("recursion through " + f.name);
      return {};
    }
    if (activeCount[key] >= levels) return {};  // as deep as it may go
  }
  ++activeCount[key];
  if (levels) ++boundedActive;
  if (f.unbounded) problems.push_back(f.name + " has a stack frame of unbounded size");
  Depth worst;
  bool indirect = false;
  for (const std::string& callee : f.callees) {
    Depth d;
    if (callee == "__indirect_call") {
      d = DeepestOffChain();
      d.chain.insert(d.chain.begin(), "(indirect call)");
    } else {
      d = DeepestFrom(callee);
    }
    indirect = indirect || d.indirect;
    if (d.bytes > worst.bytes) worst = d;
  }
  --activeCount[key];
  if (levels) --boundedActive;
  Depth mine{f.frame + kReturnAddress + worst.bytes, {}, indirect};
  mine.chain.push_back(f.name + " " + std::to_string(f.frame));
  mine.chain.insert(mine.chain.end(), worst.chain.begin(), worst.chain.end());
  if (boundedActive == 0 && !indirect && probing == 0) memo[key] = mine;
  return mine;
}

std::optional<int> MapValue(const std::string& mapPath, const std::string& symbol) {
  std::ifstream in(mapPath);
  const std::regex pattern("^ +0x([0-9a-f]+) +" + symbol + " = ");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, pattern)) return std::stoi(m[1], nullptr, 16);
  }
  return std::nullopt;
}

bool Check(const char* what, const Depth& need, int reserved) {
  std::printf("%s stack: %d bytes reserved, deepest chain %d bytes + margin %d\n", what, reserved,
              need.bytes, kMargin);
  // A recursion shows as one turn of its cycle and the number of turns.
  const auto& c = need.chain;
  for (size_t i = 0; i < c.size();) {
    size_t period = 1, turns = 1;
    for (size_t p = 1; p <= 3; ++p) {
      size_t t = 1;
      while (i + (t + 1) * p <= c.size() &&
             std::equal(c.begin() + i, c.begin() + i + p, c.begin() + i + t * p)) {
        ++t;
      }
      if (t > 1 && t * p > turns * period) period = p, turns = t;
    }
    for (size_t k = 0; k < period; ++k) {
      std::printf(
          "    %s%s\n", c[i + k].c_str(),
          turns > 1 && k == period - 1 ? (" (" + std::to_string(turns) + " times)").c_str() : "");
    }
    i += period * turns;
  }
  return need.bytes + kMargin <= reserved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: stack_depth MAP OBJECT_DIR... [--irq-root NAME]\n");
    return 2;
  }
  const std::string map = argv[1];
  std::string irqRoot;
  int graphs = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--irq-root" && i + 1 < argc) {
      irqRoot = argv[++i];
      continue;
    }
    if (std::string(argv[i]) == "--indirect-targets" && i + 1 < argc) {
      indirectTargets = argv[++i];
      continue;
    }
    if (std::string(argv[i]) == "--recursion" && i + 1 < argc) {
      const std::string bound = argv[++i];
      recursionLevels[bound.substr(0, bound.find('='))] =
          std::stoi(bound.substr(bound.find('=') + 1));
      continue;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (e.path().extension() == ".ci") ReadGraph(e.path()), ++graphs;
    }
  }
  const auto mainStack = MapValue(map, "MAIN_STACK_BYTES");
  const auto irqStack = MapValue(map, "IRQ_STACK_BYTES");
  if (graphs == 0 || !mainStack || !irqStack || !functions.contains(kMainRoot)) {
    std::fprintf(stderr, "stack_depth: no call graphs, stack sizes or ZorvaMain found\n");
    return 2;
  }

  bool ok = Check("main", DeepestFrom(kMainRoot), *mainStack);
  if (!irqRoot.empty() && (functions.contains(irqRoot) || titleByBareName.contains(irqRoot))) {
    Depth once = DeepestFrom(irqRoot);
    Depth twice{2 * once.bytes, once.chain};
    twice.chain.insert(twice.chain.begin(), "(entered twice)");
    ok = Check("interrupt", twice, *irqStack) && ok;
  } else {
    std::printf("interrupt stack: %d bytes reserved; no handler %s in the program\n", *irqStack,
                irqRoot.c_str());
    for (const auto& [title, f] : functions) {
      if (std::count(f.callees.begin(), f.callees.end(), kHandlerRegistration)) {
        problems.push_back(f.name + " registers an interrupt handler, but none is named " +
                           irqRoot + " (see --irq-root)");
      }
    }
  }
  for (const std::string& p : problems) std::printf("problem: %s\n", p.c_str());
  return ok && problems.empty() ? 0 : 1;
}

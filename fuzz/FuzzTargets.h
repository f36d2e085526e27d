#pragma once
// One entry per loader of outside data, shaped like libFuzzer's LLVMFuzzerTestOneInput: each takes
// any bytes and must neither crash, hang nor trip a sanitizer, whatever they are. The libFuzzer
// programs (scripts/fuzz) and the corpus replay test (tests/fuzz) call the same functions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

struct TargetInfo {
    const char* name;  ///< also the corpus folder under tests/data/fuzz/
    Target run;
    const char* what;
};

/// Every target, in a fixed order.
const std::vector<TargetInfo>& Targets();

/// Quiet logs, a fixed seed and the game's resources: what each target expects once per process.
void InitOnce();

int Prefab(const uint8_t* data, size_t size);          ///< a prefab resource, built and run one frame
int Scene(const uint8_t* data, size_t size);           ///< a scene file's objects
int LevelDesign(const uint8_t* data, size_t size);     ///< a level design, built with its enemies
int FighterTemplate(const uint8_t* data, size_t size); ///< a hero or enemy template, built and run
int WeaponTemplate(const uint8_t* data, size_t size);  ///< a weapon template, built and run
int Clip(const uint8_t* data, size_t size);            ///< an animation clip, sampled across its length
int StateMachine(const uint8_t* data, size_t size);    ///< an animator state machine
int Rig(const uint8_t* data, size_t size);             ///< a fighter rig
int Bindings(const uint8_t* data, size_t size);        ///< the player's bindings.json
int InputScript(const uint8_t* data, size_t size);     ///< an --input script, replayed
int StoreRows(const uint8_t* data, size_t size);       ///< rows of progress.db (or its raw bytes), read and written
int ProgramFile(const uint8_t* data, size_t size);     ///< a stored shader program's file, unpacked

}  // namespace fuzz

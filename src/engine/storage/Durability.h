// Whether a write to the data folder waits until the disk has it. A player's folder does: a
// crash or a power cut must not lose a saved race. A scratch folder, thrown away with its files
// when the run ends (a simulation's), need not: its writes reach the operating system and are
// read back as ever, only the flushes to the disk are skipped.
#pragma once

namespace engine {

enum class Durability { Flushed, Scratch };

}  // namespace engine

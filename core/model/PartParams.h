#pragma once

// Per-block copies of the host parameter values, filled once at the start of
// every block by the processor and read by the engine and the effects. The
// initial values are what the audio code sees before the first block.

namespace qx::fs
{

struct PartParams
{
    float volume = 0.8f;
    float pan = 0.0f;
    int vn_balance = 0;
    int attack = 0;
    int decay = 0;
    int release = 0;
    int formant = 0;
    int fm = 0;
    int cutoff = 0;
    int resonance = 0;
    int feg_depth = 0;
    int lfo1_rate = 0;
    int lfo1_pmd = 0;
    int lfo1_delay = 0;
    int lfo2_rate = 0;
    int lfo2_depth = 0;
    int peg_init = 0;
    int peg_attack = 0;
    int peg_rel_level = 0;
    int peg_rel_time = 0;
    bool filter = true;
    bool authentic = false;
    bool mono = false;
    bool porta = false;
    bool porta_mode = false; // false fingered, true fulltime
    int porta_time = 0;
    int bend_up = 2;
    int bend_down = 2;
    int voices = 16;
    int vel_depth = 64;
    int vel_offset = 64;
    int note_shift = 0;
    int detune = 0;
    int mw_dest = 1;
    int mw_depth = 40;
    int at_dest = 0;
    int at_depth = 0;
    bool fseq = false;
    bool fseq_smooth = false;
    float fseqSpeed = 1.0f;
    int loopMode = 0; // "fseq_loop": 0 the sequence's own loop, 1 one-way, 2 round
    int fseq_start = 0;
    int loopStart = 0; // the part's loop points, as set; playedLoop bounds them
    int loopEnd = 0;
    int fseq_pitch = 0;
    int fseq_vel_speed = 0;
    int fseq_vel_level = 0;
    int fseq_delay = 0;
    int soloMode = 0; // 0 all operators, 1 voiced only, 2 unvoiced only
};

struct FxParams
{
    int ins_type = 0;
    float ins_amount = 0.5f;
    float ins_mix = 1.0f;
    int var_type = 1;
    float var_rate = 0.3f;
    float var_depth = 0.5f;
    float var_send = 0.2f;
    float var_to_rev = 0.2f;
    int rev_type = 1;
    float rev_time = 0.5f;
    float rev_send = 0.25f;
    float eq_low = 0.0f;
    float eq_high = 0.0f;
};

} // namespace qx::fs

/*
 * Serialises a module into the bytes of an XM file: header and order table, then the patterns,
 * then each instrument followed by its one sample. Everything is appended in sequence, so a
 * field's position depends only on the writes before it, and a change of size or order shifts all
 * that follows. xmNote supplies the note numbers that cells hold.
 */
#include "XmWriter.h"

#include <stdexcept>

namespace assetgen {

namespace {

struct Bytes {
    std::vector<uint8_t> v;
    void u8(uint32_t x) { v.push_back(uint8_t(x)); }
    // Low byte first, whatever the byte order of the host.
    void u16(uint32_t x) { u8(x & 255), u8(x >> 8); }
    void u32(uint32_t x) { u16(x & 0xffff), u16(x >> 16); }
    // Writes exactly n bytes: longer text is cut, shorter text is padded with zeros.
    void text(const std::string& s, size_t n) {
        for (size_t i = 0; i < n; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { v.insert(v.end(), n, 0); }
};

}  // namespace

// The last character is the octave and the rest the key: "A4" becomes "A-" at index 9, so 4 * 12 +
// 9 + 1 = 58.
int xmNote(const std::string& name) {
    static const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (name.size() < 2)
        throw std::runtime_error("bad note " + name);
    std::string key = name.substr(0, name.size() - 1);
    if (key.size() == 1)
        key += '-';
    int octave = name.back() - '0';
    for (int i = 0; i < 12; ++i)
        if (key == std::string(names + 2 * i, 2))
            return octave * 12 + i + 1;
    throw std::runtime_error("bad note " + name);
}

std::vector<uint8_t> encodeXm(const XmModule& m) {
    Bytes b;
    b.text("Extended Module: ", 17);
    b.text(m.name, 20);
    b.u8(0x1a);
    b.text("kavrok assetgen", 20);
    b.u16(0x0104);
    b.u32(20 + 256);  // header size, counted from this field
    b.u16(uint32_t(m.order.size()));
    b.u16(uint32_t(m.restart));
    b.u16(uint32_t(m.channels));
    b.u16(uint32_t(m.patterns.size()));
    b.u16(uint32_t(m.instruments.size()));
    b.u16(1);  // linear frequency table
    b.u16(uint32_t(m.speed));
    b.u16(uint32_t(m.bpm));
    for (size_t i = 0; i < 256; ++i) b.u8(i < m.order.size() ? m.order[i] : 0);

    for (const XmPattern& p : m.patterns) {
        // Rows carry no markers in the file, so a wrong cell count would shift every later cell.
        if (p.cells.size() != size_t(p.rows) * size_t(m.channels))
            throw std::runtime_error("pattern size mismatch");
        Bytes data;
        for (const XmCell& c : p.cells) {
            // Empty cells pack to one byte; others are written in full.
            if (!c.note && !c.instrument && !c.volume && !c.effect && !c.param) {
                // The high bit marks a packed cell and the low bits name the fields that follow,
                // here none. A full cell needs no mark because its note, at most 97, leaves that
                // bit clear.
                data.u8(0x80);
                continue;
            }
            data.u8(c.note), data.u8(c.instrument), data.u8(c.volume), data.u8(c.effect), data.u8(c.param);
        }
        // Length of the pattern header: 4 + 1 + 2 + 2 bytes.
        b.u32(9);
        b.u8(0);
        b.u16(uint32_t(p.rows));
        b.u16(uint32_t(data.v.size()));
        b.v.insert(b.v.end(), data.v.begin(), data.v.end());
    }

    for (const XmInstrument& ins : m.instruments) {
        b.u32(263);
        b.text(ins.name, 22);
        b.u8(0);
        b.u16(1);  // one sample
        b.u32(40);
        b.zeros(96);  // every note plays sample 0
        // The table has 12 slots whatever the number of points; unused ones are zero.
        for (size_t i = 0; i < 12; ++i) {
            XmEnvelopePoint p = i < ins.volumeEnvelope.size() ? ins.volumeEnvelope[i] : XmEnvelopePoint{0, 0};
            b.u16(p.tick), b.u16(p.value);
        }
        b.zeros(48);  // panning envelope
        b.u8(uint32_t(ins.volumeEnvelope.size()));
        b.u8(0);
        b.u8(ins.sustainPoint < 0 ? 0 : uint32_t(ins.sustainPoint));
        b.u8(0), b.u8(0);  // volume loop
        b.u8(0), b.u8(0), b.u8(0);
        uint8_t vtype = ins.volumeEnvelope.empty() ? 0 : (1 | (ins.sustainPoint >= 0 ? 2 : 0));
        b.u8(vtype);
        b.u8(0);
        b.zeros(4);  // vibrato
        b.u16(ins.fadeout);
        b.zeros(22);  // reserved, to the 263 bytes of the header

        const XmSample& s = ins.sample;
        // The file counts bytes while XmSample counts 16-bit samples, hence the doubling.
        b.u32(uint32_t(s.data.size() * 2));
        b.u32(s.loopStart * 2);
        b.u32(s.loopLength * 2);
        b.u8(s.volume);
        b.u8(uint8_t(s.finetune));
        b.u8((s.loopLength ? 1 : 0) | 0x10);  // forward loop, 16-bit
        b.u8(s.panning);
        b.u8(uint8_t(s.relativeNote));
        b.u8(0);
        b.text(s.name, 22);
        int16_t prev = 0;
        for (int16_t x : s.data) {
            // Differences wrap at 16 bits and wrap back when summed: 30000 to -30000 is stored as
            // 5536.
            b.u16(uint16_t(int16_t(x - prev)));  // delta coded
            prev = x;
        }
    }
    return b.v;
}

}  // namespace assetgen

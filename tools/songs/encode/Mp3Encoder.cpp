/*
 * Drives LAME from settings to a finished MP3 held in memory. The output grows in file order,
 * ID3v2 tag first and then the audio frames, and audioStart remembers where the tag ends so the
 * Info frame can be written there last. A failure at any checked step sets the error and returns
 * an empty vector, and the unique_ptr closes the encoder on early returns too.
 */
#include "songs/encode/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace zantiro::songs {

std::vector<uint8_t> Mp3Encoder::encode(const float* left, const float* right, size_t frames, int sampleRate, const Mp3Tags& tags,
                                        std::string& error) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) {
        error = "LAME did not initialise";
        return {};
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    // Set explicitly, because LAME may otherwise choose a lower output rate to suit the bit rate
    // and resample.
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kBitrateKbps);
    lame_set_quality(lame.get(), 3);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // We write the ID3v2 tag ourselves, so we know where the Info frame to fill in sits.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    id3tag_init(lame.get());
    id3tag_v2_only(lame.get());
    id3tag_set_title(lame.get(), tags.title.c_str());
    id3tag_set_artist(lame.get(), tags.artist.c_str());
    id3tag_set_album(lame.get(), tags.album.c_str());
    if (tags.track > 0) id3tag_set_track(lame.get(), std::to_string(tags.track).c_str());
    if (lame_init_params(lame.get()) < 0) {
        error = "LAME rejected the settings";
        return {};
    }

    // Called with no buffer, LAME only reports the size it needs; the second call fills the tag
    // in.
    std::vector<uint8_t> out(lame_get_id3v2_tag(lame.get(), nullptr, 0));
    if (!out.empty()) lame_get_id3v2_tag(lame.get(), out.data(), out.size());
    size_t audioStart = out.size();

    const size_t chunk = 1152 * 32;
    // LAME's worst case for one call is 1.25 bytes per sample plus 7200, here 46080 + 7200 = 53280
    // bytes. Raise the chunk and this grows with it.
    std::vector<uint8_t> buffer(chunk * 5 / 4 + 7200);
    for (size_t at = 0; at < frames; at += chunk) {
        int n = static_cast<int>(std::min(chunk, frames - at));
        int bytes = lame_encode_buffer_ieee_float(lame.get(), left + at, right + at, n, buffer.data(), static_cast<int>(buffer.size()));
        if (bytes < 0) {
            error = "LAME failed to encode (" + std::to_string(bytes) + ")";
            return {};
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
    }
    // Drains the samples LAME still holds. It must come before the Info frame is fetched, since
    // the totals and padding are final only now.
    int bytes = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (bytes < 0) {
        error = "LAME failed to flush (" + std::to_string(bytes) + ")";
        return {};
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);

    // LAME left an empty first frame; the Info frame with the delay and padding replaces it.
    std::vector<uint8_t> tag(lame_get_lametag_frame(lame.get(), nullptr, 0));
    // The copy below overwrites bytes in place, so the frame has to fit inside what was already
    // written.
    if (tag.empty() || lame_get_lametag_frame(lame.get(), tag.data(), tag.size()) != tag.size() || audioStart + tag.size() > out.size()) {
        error = "LAME gave no Info frame";
        return {};
    }
    std::copy(tag.begin(), tag.end(), out.begin() + static_cast<std::ptrdiff_t>(audioStart));
    return out;
}

}  // namespace zantiro::songs

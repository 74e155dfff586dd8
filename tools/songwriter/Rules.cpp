/*
 * Judges a score by its notes and sections and by the loudness of its rendered audio. CheckRules
 * walks the sections once, testing each for its role and melody and collecting verses, choruses, a
 * swell and fills. It then has SpanLoudness filter, block and gate the audio of the verses and of
 * each chorus, and finally looks for something that develops. Broken rules pile up in the report
 * instead of ending the check, so one run can list several.
 */
#include "Rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace songwriter {

namespace {

// A second-order filter with its coefficients already divided by a0. z1 and z2 carry over between
// calls, so samples must arrive in order and each channel needs its own copy.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0.0, z2 = 0.0;
  double Run(double x) {
    const double y = b0 * x + z1;
    // Must come before the z2 update, since it needs z2 from the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of BS.1770's K-weighting (a high shelf of about +4 dB above
// 1.7 kHz, a high-pass at 38 Hz), designed for the clip's rate.
std::pair<Biquad, Biquad> KWeighting(double rate) {
  const double pi = std::numbers::pi;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  // The tangent compensates for the frequency warping of the bilinear transform, so the corner
  // stays at f0 whatever the clip's rate.
  double k = std::tan(pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                     2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(pi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  // The numerator sums to zero, so a constant offset in the audio adds nothing to the loudness.
  const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  return {shelf, highPass};
}

// A mean square of 0.01 gives -20.691. Zero would give minus infinity, which is why the gating
// skips silent blocks first.
double Lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A section without a role is exempt because CheckRules already reports it for that.
bool NeedsMelody(Form form) { return form != Form::Intro && form != Form::Break && form != Form::None; }

}  // namespace

double SpanLoudness(const engine::AudioClip& clip, const std::vector<std::pair<double, double>>& spans) {
  const double rate = clip.Frequency();
  const std::size_t block = static_cast<std::size_t>(std::lround(0.4 * rate));
  // At 48 kHz a block is 19,200 samples and a hop 4,800. Summing energy per hop lets overlapping
  // blocks share the work.
  const std::size_t hop = block / 4;
  std::vector<double> blocks;  // mean square of each 400 ms block, summed over the channels
  for (const auto& [from, to] : spans) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.0, from) * rate);
    const std::size_t last = std::min(clip.Samples(), static_cast<std::size_t>(std::max(0.0, to) * rate));
    // Skips spans no longer than one block, and keeps the unsigned subtraction below from wrapping
    // when a span starts past the clip's end.
    if (last <= first + block) continue;
    // Energy per hop of K-weighted signal, every channel filtered on its own.
    std::vector<double> hops((last - first) / hop, 0.0);
    for (int c = 0; c < clip.Channels(); ++c) {
      auto [shelf, highPass] = KWeighting(rate);
      // Settle the filters on the half second before the span.
      const std::size_t warm = first > static_cast<std::size_t>(rate / 2) ? first - static_cast<std::size_t>(rate / 2) : 0;
      for (std::size_t i = warm; i < first; ++i) highPass.Run(shelf.Run(clip.Sample(i, c)));
      for (std::size_t h = 0; h < hops.size(); ++h) {
        double sum = 0.0;
        for (std::size_t i = first + h * hop; i < first + (h + 1) * hop; ++i) {
          const double y = highPass.Run(shelf.Run(clip.Sample(i, c)));
          sum += y * y;
        }
        hops[h] += sum;
      }
    }
    // Four neighbouring hops make a block, so 10 hops (one second) give 7 blocks. Hops belong to
    // one span, so no block straddles two spans.
    for (std::size_t h = 0; h + 4 <= hops.size(); ++h) {
      blocks.push_back((hops[h] + hops[h + 1] + hops[h + 2] + hops[h + 3]) / static_cast<double>(4 * hop));
    }
  }
  // Averages the energies of the blocks above the threshold and converts to LUFS only at the end;
  // averaging the decibel values would give a different result.
  const auto gated = [&](double threshold) {
    double sum = 0.0;
    std::size_t count = 0;
    for (double z : blocks) {
      if (z > 0.0 && Lufs(z) > threshold) {
        sum += z;
        ++count;
      }
    }
    return count == 0 ? -std::numeric_limits<double>::infinity() : Lufs(sum / static_cast<double>(count));
  };
  const double ungated = gated(-70.0);
  if (std::isinf(ungated)) return ungated;
  // The second gate depends on the first result: -14 LUFS sets it at -24, so quiet gaps do not
  // drag the figure down.
  return gated(ungated - 10.0);
}

RulesReport CheckRules(const Score& score, const engine::AudioClip& mastered) {
  RulesReport report;
  const long barTicks = score.BarTicks();
  std::vector<std::pair<double, double>> verses;
  std::vector<const Section*> choruses;
  int phraseFills = 0;
  const Section* swell = nullptr;
  for (const Section& section : score.sections) {
    const long end = section.start + section.bars * barTicks;
    const std::pair<double, double> span{score.Seconds(section.start), score.Seconds(end)};
    if (section.form == Form::None) {
      report.broken.push_back("form: section '" + section.name +
                              "' has no role (role=intro|verse|build|chorus|break|outro)");
    }
    if (section.form == Form::Verse) verses.push_back(span);
    if (section.form == Form::Chorus) choruses.push_back(&section);
    if (section.riseFrom > 0.0 && swell == nullptr) swell = &section;
    // Fills count only if they recur inside the section: every 4 bars counts in a section of 8
    // bars but not in one of 4. The last such section sets the number reported.
    if (section.fillEvery > 0 && section.fillEvery < section.bars) phraseFills = section.fillEvery;
    if (!NeedsMelody(section.form)) continue;
    // The melody sounds in at least half of the section's bars.
    int barsWithMelody = 0;
    for (int bar = 0; bar < section.bars; ++bar) {
      const long from = section.start + bar * barTicks;
      const long to = from + barTicks;
      // Tests for overlap, not for a start in the bar, so a melody note held over from an earlier
      // bar counts too.
      const bool sounds = std::any_of(score.notes.begin(), score.notes.end(), [&](const Note& note) {
        return score.tracks[static_cast<std::size_t>(note.track)].role == Role::Melody && note.start < to &&
               note.start + note.length > from;
      });
      barsWithMelody += sounds ? 1 : 0;
    }
    // Doubling avoids rounding the half down: of 7 bars, 3 are too few and 4 are enough.
    if (2 * barsWithMelody < section.bars) {
      report.broken.push_back("melody: section '" + section.name + "' has the melody in " +
                              std::to_string(barsWithMelody) + " of its " + std::to_string(section.bars) +
                              " bars, fewer than half");
    }
  }

  if (verses.empty() || choruses.empty()) {
    report.broken.push_back(std::string("dynamics: the song has no ") + (verses.empty() ? "verse" : "chorus"));
  } else {
    report.verseLufs = SpanLoudness(mastered, verses);
    report.chorusOverVerseDb = std::numeric_limits<double>::infinity();
    const Section* quietest = nullptr;
    // Verses are measured together but each chorus alone, so a loud chorus cannot hide a weak one.
    // With the verses at -18 LUFS and choruses at -14 and -16, the leads are 4 and 2 dB, and the 2
    // is kept.
    for (const Section* chorus : choruses) {
      const double lufs =
          SpanLoudness(mastered, {{score.Seconds(chorus->start), score.Seconds(chorus->start + chorus->bars * barTicks)}});
      if (lufs - report.verseLufs < report.chorusOverVerseDb) {
        report.chorusOverVerseDb = lufs - report.verseLufs;
        quietest = chorus;
      }
    }
    // The lead starts at infinity and drops only where `quietest` is set, so the pointer is not
    // null inside this branch.
    if (!(report.chorusOverVerseDb >= kChorusOverVerseDb)) {
      report.broken.push_back("dynamics: chorus '" + quietest->name + "' is " + Fixed(report.chorusOverVerseDb) +
                              " dB above the verse, less than " + Fixed(kChorusOverVerseDb));
    }
  }

  // What develops: a counter-melody that sounds in a chorus, a swell, fills inside sections.
  for (std::size_t t = 0; t < score.tracks.size(); ++t) {
    if (score.tracks[t].role != Role::Counter) continue;
    // Here the note must start within the chorus; one held over from the section before does not
    // count.
    const bool inChorus = std::any_of(choruses.begin(), choruses.end(), [&](const Section* chorus) {
      return std::any_of(score.notes.begin(), score.notes.end(), [&](const Note& note) {
        return note.track == static_cast<int>(t) && note.start >= chorus->start &&
               note.start < chorus->start + chorus->bars * barTicks;
      });
    });
    if (inChorus) report.develops.push_back("a counter-melody (" + score.tracks[t].name + ")");
  }
  if (swell != nullptr) report.develops.push_back("a swell (" + swell->name + ")");
  if (phraseFills > 0) report.develops.push_back("fills every " + std::to_string(phraseFills) + " bars");
  // Any one of the three kinds is enough to satisfy the rule.
  if (report.develops.empty()) {
    report.broken.push_back(
        "development: nothing develops (give a counter-melody role=counter in a chorus, a section rise=, or "
        "fills at phrase ends <track>@N=)");
  }
  return report;
}

}  // namespace songwriter

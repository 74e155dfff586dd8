// Whether a capture shows a run on the track: below the top 40 % of the
// picture, where the ball and the block under it are, it must hold enough
// of the ball's cyan (the first skin, a new profile's) and of a block's
// violet top. The loading screen (a pale track with yellow tiles and a white
// ball), a blank page and the page's "Loading…" line have neither.
const kMinimumSamples = 500;

function pictureFigures(png) {
  let ball = 0, block = 0;
  for (let y = Math.floor(png.height * 0.4); y < png.height; y += 2) {
    for (let x = 0; x < png.width; x += 2) {
      const [r, g, b] = png.pixel(x, y);
      if (g >= 220 && b >= 220 && r <= 200) ball += 1;
      if (b >= 230 && r >= 150 && r <= 230 && g <= 160) block += 1;
    }
  }
  return {ball, block};
}

function showsTrack(figures) {
  return figures.ball >= kMinimumSamples && figures.block >= kMinimumSamples;
}

module.exports = {pictureFigures, showsTrack};

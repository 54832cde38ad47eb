// Reads a BMFont descriptor (text or XML) with the npm package load-bmfont and prints what it
// found as JSON, so that the export tests check our files with a parser that is not ours.
const load = require('load-bmfont');
load(process.argv[2], (err, font) => {
  if (err) {
    console.error(String(err));
    process.exit(1);
  }
  console.log(JSON.stringify(font));
});

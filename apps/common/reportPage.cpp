/*
 * Builds the report page by placing the report's JSON between two fixed pieces of HTML. The first
 * piece ends inside an open data element, the JSON fills it, and the second closes it and brings
 * the script that reads it back in the browser. No figure is laid out on the C++ side: plots,
 * tables and captions are made when the page is opened. The pieces are therefore tied together by
 * element ids and by the key names of the report, which the compiler cannot check.
 */
#include "apps/common/reportPage.hpp"

#include <nlohmann/json.hpp>

namespace emberkin {

namespace {

// The data sits in a script element; written with these three escaped, no text inside it can
// close the element or start markup, and it still reads back as the same JSON.
std::string inlineJson(const nlohmann::json& j) {
  // The default dump is compact and strict: a string that is not valid UTF-8 makes it throw, and
  // that exception leaves reportPage() too. Other non-ASCII text stays as raw UTF-8, which the
  // charset declared in kHead matches. A number that is not finite is written as null, and the
  // script's pct and num show null as a dash.
  const std::string text = j.dump();
  std::string out;
  // Enough when nothing needs escaping. Each escaped character grows from one byte to six, so a<b
  // goes from 3 bytes to 8, and the string then enlarges itself as needed.
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "\\u003c";
    else if (c == '>')
      out += "\\u003e";
    else if (c == '&')
      out += "\\u0026";
    else
      out += c;
  }
  return out;
}

// Must end right after the opening tag of the report-data element, because the JSON is appended
// directly to it. The ids run, methods, sides, lengths, cardsA and cardsB are looked up by
// kScript, the last two built as 'cards' plus the side, so a renamed id has to change in both
// places. The error listener stands in a script of its own ahead of the drawing, so it is already
// in place when the drawing fails, and leaves the message in data-error on the root element. The
// raw string ends at the first closing parenthesis followed by a double quote, so the markup
// cannot contain that pair.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<title>Emberkin balance report</title>
<script>
// Any failure of the drawing shows on the page itself as well as in the console.
window.addEventListener('error', function (e) {
  document.documentElement.setAttribute('data-error', String(e.message));
});
</script>
<style>
body { font: 14px/1.4 "DejaVu Sans", sans-serif; margin: 16px 24px; color: #222; background: #fcfaf7; }
h1 { font-size: 22px; margin: 0 0 4px; } h2 { font-size: 17px; margin: 20px 0 6px; }
.note { color: #666; font-size: 12px; }
.row { display: flex; flex-wrap: wrap; gap: 18px; }
figure { margin: 0; background: #fff; border: 1px solid #e4ddd3; padding: 6px 8px; }
figcaption { font-size: 12px; color: #444; }
table { border-collapse: collapse; font-size: 12px; margin-top: 6px; }
th, td { border-bottom: 1px solid #eee; padding: 2px 6px; text-align: right; }
th:first-child, td:first-child { text-align: left; }
svg text { font: 11px "DejaVu Sans", sans-serif; fill: #333; }
</style></head>
<body>
<h1>Emberkin balance report</h1>
<div id="run" class="note"></div>
<div id="methods" class="note"></div>
<h2>Sides and the first player</h2><div class="row" id="sides"></div>
<h2>Match length and rounds</h2><div class="row" id="lengths"></div>
<h2>Cards of side A</h2><div class="row" id="cardsA"></div>
<h2>Cards of side B</h2><div class="row" id="cardsB"></div>
<script type="application/json" id="report-data">)";

// Begins by closing the data element, and runs after the containers exist. Texts are set through
// textContent, so markup in a card name stays text. Figures are counted even when a histogram is
// empty: 9 with cards on both sides, 3 with none. data-plots and data-ready are set last, so a
// page whose drawing threw has neither. Histogram bins share 370 pixels and labels need 28: 10
// equal bins are 37 wide and label every edge, 20 are 18.5 wide and label every second. Two marks
// in a row sit 3 pixels above and below its middle.
constexpr const char* kScript = R"(</script>
<script>
(function () {
  var data = JSON.parse(document.getElementById('report-data').textContent);
  var NS = 'http://www.w3.org/2000/svg';
  var plots = 0;
  function el(tag, attrs, parent, text) {
    var e = tag.indexOf('svg:') === 0 ? document.createElementNS(NS, tag.slice(4)) : document.createElement(tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  function pct(x) { return x === null ? '–' : (100 * x).toFixed(1) + ' %'; }
  function num(x, d) { return x === null ? '–' : x.toFixed(d === undefined ? 1 : d); }
  function ci(c, f) { return '[' + f(c[0]) + ', ' + f(c[1]) + ']'; }
  function figure(parent, caption, w, h, kind) {
    var f = el('figure', {}, parent);
    var s = el('svg:svg', {width: w, height: h, viewBox: '0 0 ' + w + ' ' + h, 'class': 'plot', 'data-plot': kind}, f);
    // The caption wraps under its plot instead of widening the figure.
    el('figcaption', {style: 'max-width: ' + w + 'px'}, f, caption);
    plots++;
    return s;
  }
  // Bars of a histogram, with the mean and its interval marked above them.
  function histogram(parent, caption, hist, mean, unit) {
    var w = 420, h = 220, l = 40, r = 10, t = 24, b = 30;
    var s = figure(parent, caption, w, h, 'histogram');
    if (!hist.length) { el('svg:text', {x: l, y: h / 2}, s, 'no matches'); return; }
    var lo = hist[0].from, hi = hist[hist.length - 1].to, top = 0;
    hist.forEach(function (d) { top = Math.max(top, d.count); });
    var x = function (v) { return l + (v - lo) / (hi - lo) * (w - l - r); };
    var y = function (v) { return h - b - v / top * (h - t - b); };
    hist.forEach(function (d) {
      el('svg:rect', {x: x(d.from) + 1, y: y(d.count), width: Math.max(1, x(d.to) - x(d.from) - 2),
                      height: h - b - y(d.count), fill: '#d9822b', 'class': 'bar'}, s);
    });
    el('svg:line', {x1: l, y1: h - b, x2: w - r, y2: h - b, stroke: '#555'}, s);
    // A label at every bin edge that has room for one, the unit after the last.
    var every = Math.max(1, Math.ceil(28 / (x(hist[0].to) - x(hist[0].from))));
    var edges = hist.map(function (d) { return d.from; }).concat([hi]);
    edges.forEach(function (v, i) {
      if (i % every !== 0 && i !== edges.length - 1) return;
      el('svg:text', {x: x(v), y: h - b + 14, 'text-anchor': 'middle'}, s, String(v));
    });
    el('svg:text', {x: w - r, y: h - b + 26, 'text-anchor': 'end'}, s, unit);
    el('svg:text', {x: l - 4, y: t + 4, 'text-anchor': 'end'}, s, String(top));
    el('svg:text', {x: l - 4, y: h - b, 'text-anchor': 'end'}, s, '0');
    if (mean.mean !== null) {
      var my = t - 10;
      el('svg:line', {x1: x(mean.ci[0]), y1: my, x2: x(mean.ci[1]), y2: my, stroke: '#222', 'stroke-width': 2, 'class': 'whisker'}, s);
      el('svg:circle', {cx: x(mean.mean), cy: my, r: 3.5, fill: '#222'}, s);
      el('svg:text', {x: x(mean.ci[1]) + 6, y: my + 4}, s, 'mean ' + num(mean.mean) + ' ' + ci(mean.ci, num));
    }
  }
  // Rates as dots with their intervals as whiskers on a 0..1 axis, 50 % marked.
  function rates(parent, caption, rows) {
    var labelW = 150, w = 470, rowH = 18, t = 20, b = 24;
    var h = t + b + rowH * Math.max(1, rows.length);
    var s = figure(parent, caption, w, h, 'rates');
    var x = function (v) { return labelW + v * (w - labelW - 16); };
    [0, 0.25, 0.5, 0.75, 1].forEach(function (v) {
      el('svg:line', {x1: x(v), y1: t - 6, x2: x(v), y2: h - b, stroke: v === 0.5 ? '#999' : '#eee', 'stroke-dasharray': v === 0.5 ? '4 3' : ''}, s);
      el('svg:text', {x: x(v), y: h - b + 14, 'text-anchor': 'middle'}, s, (100 * v) + ' %');
    });
    rows.forEach(function (row, i) {
      var y = t + rowH * i + rowH / 2;
      el('svg:text', {x: labelW - 6, y: y + 4, 'text-anchor': 'end'}, s, row.label);
      row.marks.forEach(function (m, k) {
        var dy = (k - (row.marks.length - 1) / 2) * 6;
        if (m.rate === null) return;
        el('svg:line', {x1: x(m.ci[0]), y1: y + dy, x2: x(m.ci[1]), y2: y + dy, stroke: m.colour, 'stroke-width': 2, 'class': 'whisker'}, s);
        el('svg:circle', {cx: x(m.rate), cy: y + dy, r: 3.5, fill: m.colour}, s);
      });
    });
  }
  // Means as bars with their intervals as whiskers.
  function means(parent, caption, rows) {
    var labelW = 150, w = 400, rowH = 18, t = 20, b = 24;
    var h = t + b + rowH * Math.max(1, rows.length), top = 1;
    rows.forEach(function (r) { if (r.mean !== null) top = Math.max(top, r.ci[1]); });
    var s = figure(parent, caption, w, h, 'means');
    var x = function (v) { return labelW + v / top * (w - labelW - 16); };
    el('svg:text', {x: x(0), y: h - b + 14, 'text-anchor': 'middle'}, s, '0');
    el('svg:text', {x: x(top), y: h - b + 14, 'text-anchor': 'end'}, s, num(top));
    rows.forEach(function (row, i) {
      var y = t + rowH * i + rowH / 2;
      el('svg:text', {x: labelW - 6, y: y + 4, 'text-anchor': 'end'}, s, row.label);
      if (row.mean === null) return;
      el('svg:rect', {x: x(0), y: y - 5, width: x(row.mean) - x(0), height: 10, fill: '#e9b872', 'class': 'bar'}, s);
      el('svg:line', {x1: x(row.ci[0]), y1: y, x2: x(row.ci[1]), y2: y, stroke: '#222', 'stroke-width': 1.5, 'class': 'whisker'}, s);
    });
  }
  function table(parent, head, rows) {
    var t = el('table', {}, parent), tr = el('tr', {}, t);
    head.forEach(function (h) { el('th', {}, tr, h); });
    rows.forEach(function (r) { var row = el('tr', {}, t); r.forEach(function (c) { el('td', {}, row, c); }); });
  }

  var run = data.run;
  document.getElementById('run').textContent = run.matches + ' matches, seeds ' + run.firstSeed + '–' + run.lastSeed +
    ' (' + run.counted + ' counted, ' + run.errors + ' with errors). Side A: ' + run.policyA + ', deck ' + run.deckA +
    '. Side B: ' + run.policyB + ', deck ' + run.deckB + '.';
  document.getElementById('methods').textContent = 'Intervals at ' + (100 * data.methods.level) + ' %: rates by the ' +
    data.methods.rates + '; means by the ' + data.methods.means + '. Side A always opens the match.';

  var sides = document.getElementById('sides');
  var fp = data.firstPlayer;
  rates(sides, 'Win rate of each side (dot) with its Wilson interval; side A moves first, so its edge over 50 % is the first player\'s advantage: ' +
        pct(fp.advantage) + ' ' + ci(fp.advantageCi, pct) + '.',
        [{label: 'side A (first)', marks: [{rate: data.sides.A.rate, ci: data.sides.A.ci, colour: '#b5471b'}]},
         {label: 'side B', marks: [{rate: data.sides.B.rate, ci: data.sides.B.ci, colour: '#2b6cb0'}]}]);
  var lengths = document.getElementById('lengths');
  histogram(lengths, 'Match length: matches per ' + data.matchSeconds.binSeconds + ' s of game time, mean with its interval above',
            data.matchSeconds.histogram, data.matchSeconds.mean, 's');
  histogram(lengths, 'Rounds at the end: matches per round number, mean with its interval above',
            data.rounds.histogram, data.rounds.mean, 'rounds');

  ['A', 'B'].forEach(function (side) {
    var box = document.getElementById('cards' + side), cards = data.cards[side];
    if (!cards.length) { el('p', {'class': 'note'}, box, 'No cards were seen on this side.'); return; }
    rates(box, 'Win rate when in the deck (orange) and when played (blue), with Wilson intervals',
          cards.map(function (c) {
            return {label: c.card, marks: [{rate: c.inDeck.rate, ci: c.inDeck.ci, colour: '#d9822b'},
                                           {rate: c.whenPlayed.rate, ci: c.whenPlayed.ci, colour: '#2b6cb0'}]};
          }));
    means(box, 'Damage done per match in which it was played, with its normal interval',
          cards.map(function (c) { var d = c.damage.perPlayedMatch; return {label: c.card, mean: d.mean, ci: d.ci}; }));
    rates(box, 'Share of its matches that ended with it still in hand, with Wilson intervals',
          cards.map(function (c) { return {label: c.card, marks: [{rate: c.endInHand.matches.rate, ci: c.endInHand.matches.ci, colour: '#6b8e23'}]}; }));
    table(box, ['card', 'in deck', 'win % in deck', 'played in', 'win % when played', 'plays', 'damage', 'to gods', 'damage / played match', 'left in hand'],
          cards.map(function (c) {
            var d = c.damage.perPlayedMatch;
            return [c.card, String(c.inDeck.n), pct(c.inDeck.rate) + ' ' + ci(c.inDeck.ci, pct), String(c.whenPlayed.n),
                    pct(c.whenPlayed.rate) + ' ' + ci(c.whenPlayed.ci, pct), String(c.plays), String(c.damage.total), String(c.damage.toGods),
                    num(d.mean) + ' ' + ci(d.ci, num), String(c.endInHand.copies) + ' in ' + c.endInHand.matches.hits + ' matches'];
          }));
  });
  document.body.setAttribute('data-plots', String(plots));
  document.body.setAttribute('data-ready', 'yes');
})();
</script>
</body></html>
)";

}  // namespace

// Nothing here checks the shape of the report. The script expects run, methods, firstPlayer,
// sides, matchSeconds, rounds and cards, with A and B under both sides and cards; a missing one of
// these does not fail this call but stops the drawing in the browser. Rates and means may be null,
// in which case their dot or bar is left out, and an empty card list gives a short note in place
// of that side's plots.
std::string reportPage(const nlohmann::json& report) {
  // The order is fixed, as neither constant is a whole page: kHead leaves an element open that
  // kScript closes. The JSON has to pass through inlineJson() and not a plain dump(), or a card
  // name holding a closing script tag would end the data early and JSON.parse would get a broken
  // text.
  return std::string(kHead) + inlineJson(report) + kScript;
}

}  // namespace emberkin

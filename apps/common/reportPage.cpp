/*
 * Builds the report page by joining three pieces: fixed HTML up to an open data element, the
 * report as JSON, and fixed HTML holding the script that draws it. The C++ side looks at no field
 * of the report; the browser parses the JSON once, and the plots and tables are drawn from that
 * one object. The script fills containers that the head has laid out by id, so the ids in the two
 * literals, and the keys the script reads, have to change together. When the script reaches its
 * end it marks the body as ready.
 */
#include "apps/common/reportPage.hpp"

#include <nlohmann/json.hpp>

namespace emberkin {

namespace {

// The data sits in a script element; written with these three escaped, no text inside it can
// close the element or start markup, and it still reads back as the same JSON.
std::string inlineJson(const nlohmann::json& j) {
  // Called without arguments, dump() gives compact JSON on one line, with line ends, quotes and
  // backslashes inside strings written as escapes. Characters outside ASCII stay as UTF-8 bytes,
  // which is what the charset in the head announces. A NaN or infinite number is written as null,
  // and the script's pct and num show null as a dash. A string that is not valid UTF-8 makes
  // dump() throw, and the exception passes through reportPage to its caller.
  const std::string text = j.dump();
  std::string out;
  // The unescaped length is only a lower bound, since an escaped character grows from one byte to
  // six: the five bytes of "A<B" with its quotes become ten. When the text holds none of the three
  // characters this one allocation is enough; otherwise the string grows further as it is appended
  // to.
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
  // HTML entities would not do in place of these escapes: a browser does not decode entities
  // within a script element, so textContent would hand them to JSON.parse unchanged and the page
  // would show them letter by letter. Double quotes are left as they are, so the result fits the
  // content of a script element but not an HTML attribute in double quotes, where the first quote
  // would end the value.
  return out;
}

// Everything ahead of the data, in an order that matters. The error listener sits in a script
// element of its own before the rest, so it is already registered when the parsing and drawing
// run. The containers come before the drawing script, because that script looks them up by id
// while the page is still being parsed. The boxes for the comparison and the deck table have no
// heading here, as the script adds one only when the report has that part. The literal ends inside
// the open data element, whose type application/json keeps a browser from running it.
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
<h2>Mana: the decks' curve and the mana left unused per turn</h2><div class="row" id="mana"></div>
<div id="compareBox"></div>
<div id="deckTableBox"></div>
<h2>Cards of side A</h2><div class="row" id="cardsA"></div>
<h2>Cards of side B</h2><div class="row" id="cardsB"></div>
<script type="application/json" id="report-data">)";

// Closes the data element, then draws in one pass from top to bottom. An exception stops the rest,
// so data-ready appears only after a full run, beside data-plots with the number of figures made.
// In rates, 150 of the 470 pixels go to labels and 16 to the right margin, so 0 % falls at 150, 50
// % at 302 and 100 % at 454. Marks sharing a row are set 6 pixels apart, three of them at -6, 0
// and 6. The raw string has no delimiter of its own: a closing parenthesis directly followed by a
// double quote would end it.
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
    '. Side B: ' + run.policyB + ', deck ' + run.deckB + '. Player level ' + run.level + ', catalogue ' + run.catalogue +
    ', emberkin-sim ' + run.version + (run.shard ? ', shard ' + run.shard[0] + ' of ' + run.shard[1] : '') + '.';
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

  // Changes of rates as dots with their intervals on a -range..range axis, 0 marked.
  function changes(parent, caption, rows) {
    var labelW = 150, w = 470, rowH = 18, t = 20, b = 24, range = 0.05;
    rows.forEach(function (r) { range = Math.max(range, Math.abs(r.ci[0]), Math.abs(r.ci[1])); });
    var h = t + b + rowH * Math.max(1, rows.length);
    var s = figure(parent, caption, w, h, 'changes');
    var x = function (v) { return labelW + (v + range) / (2 * range) * (w - labelW - 16); };
    [-range, 0, range].forEach(function (v) {
      el('svg:line', {x1: x(v), y1: t - 6, x2: x(v), y2: h - b, stroke: v === 0 ? '#999' : '#eee', 'stroke-dasharray': v === 0 ? '4 3' : ''}, s);
      el('svg:text', {x: x(v), y: h - b + 14, 'text-anchor': 'middle'}, s, (v > 0 ? '+' : '') + (100 * v).toFixed(0) + ' pt');
    });
    rows.forEach(function (row, i) {
      var y = t + rowH * i + rowH / 2, colour = row.significant ? '#c0392b' : '#777';
      el('svg:text', {x: labelW - 6, y: y + 4, 'text-anchor': 'end'}, s, row.label);
      if (row.change === null) return;
      el('svg:line', {x1: x(row.ci[0]), y1: y, x2: x(row.ci[1]), y2: y, stroke: colour, 'stroke-width': 2, 'class': 'whisker'}, s);
      el('svg:circle', {cx: x(row.change), cy: y, r: 3.5, fill: colour}, s);
    });
  }
  var mana = document.getElementById('mana');
  ['A', 'B'].forEach(function (side) {
    var curve = data.manaCurve[side], cards = 0, total = 0;
    curve.forEach(function (d) { cards += d.count; total += d.count * d.from; });
    histogram(mana, 'Mana curve of side ' + side + "'s dealt decks: copies by mana cost" +
              (cards ? ' (mean cost ' + num(total / cards) + ')' : ''), curve, {mean: null}, 'mana');
  });
  ['A', 'B'].forEach(function (side) {
    var u = data.unusedMana[side];
    histogram(mana, 'Mana left unused at the end of side ' + side + "'s turns: turns by mana left, mean with its interval above",
              u.histogram, u.mean, 'mana');
  });
  if (data.compare) {
    var cmp = data.compare, box = document.getElementById('compareBox');
    el('h2', {}, box, 'Against the second catalogue ' + cmp.catalogue);
    var sa = cmp.sideA;
    el('p', {'class': 'note'}, box, 'Side A won ' + pct(sa.before.rate) + ' with this catalogue and ' + pct(sa.after.rate) +
       ' with the second: a change of ' + num(100 * sa.change) + ' points ' + ci(sa.ci, function (v) { return num(100 * v); }) +
       (sa.significant ? ', significant.' : ', not significant.') + ' ' + cmp.method + '.');
    var row = el('div', {'class': 'row'}, box);
    ['A', 'B'].forEach(function (side) {
      changes(row, 'Side ' + side + ': change of the win rate with the card in the deck (red: significant)',
              cmp.cards[side].map(function (c) { return {label: c.card, change: c.change, ci: c.ci, significant: c.significant}; }));
    });
    table(box, ['side', 'card', 'win % in deck before', 'after', 'change', 'interval', 'significant', 'change when absent'],
          [].concat.apply([], ['A', 'B'].map(function (side) {
            return cmp.cards[side].map(function (c) {
              return [side, c.card, pct(c.before.rate), pct(c.after.rate), c.change === null ? '–' : num(100 * c.change) + ' pt',
                      ci(c.ci, function (v) { return num(100 * v); }), c.significant ? 'yes' : 'no',
                      c.absent.change === null ? '–' : num(100 * c.absent.change) + ' pt' + (c.absent.significant ? ' (significant)' : '')];
            });
          })));
  }
  if (data.deckTable) {
    var dt = data.deckTable, box2 = document.getElementById('deckTableBox');
    el('h2', {}, box2, 'Deck against deck: side A\'s win rate, ' + dt.matchesPerPairing + ' matches a pairing');
    var n = dt.decks.length, cell = 46, labelW = 140, top = 24;
    var s = figure(box2, 'Rows: side A\'s deck; columns: side B\'s deck; each cell side A\'s win rate (darker: higher), its Wilson interval in the table below',
                   labelW + n * cell + 10, top + n * cell + 10, 'deckTable');
    var byPair = {};
    dt.cells.forEach(function (c) { byPair[c.deckA + '\u0000' + c.deckB] = c; });
    dt.decks.forEach(function (b, j) {
      el('svg:text', {x: labelW + j * cell + cell / 2, y: top - 8, 'text-anchor': 'middle'}, s, b.slice(0, 7));
    });
    dt.decks.forEach(function (a, i) {
      el('svg:text', {x: labelW - 6, y: top + i * cell + cell / 2 + 4, 'text-anchor': 'end'}, s, a);
      dt.decks.forEach(function (b, j) {
        var c = byPair[a + '\u0000' + b], r = c ? c.winA.rate : null;
        var shade = r === null ? '#eee' : 'rgb(' + Math.round(255 - 180 * r) + ',' + Math.round(240 - 150 * r) + ',' + Math.round(230 - 200 * r) + ')';
        el('svg:rect', {x: labelW + j * cell, y: top + i * cell, width: cell - 2, height: cell - 2, fill: shade, 'class': 'cell'}, s);
        el('svg:text', {x: labelW + j * cell + cell / 2 - 1, y: top + i * cell + cell / 2 + 4, 'text-anchor': 'middle'}, s, r === null ? '–' : (100 * r).toFixed(0));
      });
    });
    table(box2, ['deck A', 'deck B', 'win % of A', 'interval', 'errors'],
          dt.cells.map(function (c) { return [c.deckA, c.deckB, pct(c.winA.rate), ci(c.winA.ci, pct), String(c.errors)]; }));
  }

  ['A', 'B'].forEach(function (side) {
    var box = document.getElementById('cards' + side), cards = data.cards[side];
    if (!cards.length) { el('p', {'class': 'note'}, box, 'No cards were seen on this side.'); return; }
    rates(box, 'Win rate when in the deck (orange), when played (blue) and when absent from the deck (grey), with Wilson intervals',
          cards.map(function (c) {
            return {label: c.card, marks: [{rate: c.inDeck.rate, ci: c.inDeck.ci, colour: '#d9822b'},
                                           {rate: c.whenPlayed.rate, ci: c.whenPlayed.ci, colour: '#2b6cb0'},
                                           {rate: c.absent.rate, ci: c.absent.ci, colour: '#888'}]};
          }));
    means(box, 'Damage done per match in which it was played, with its normal interval',
          cards.map(function (c) { var d = c.damage.perPlayedMatch; return {label: c.card, mean: d.mean, ci: d.ci}; }));
    rates(box, 'Share of its matches that ended with it still in hand, with Wilson intervals',
          cards.map(function (c) { return {label: c.card, marks: [{rate: c.endInHand.matches.rate, ci: c.endInHand.matches.ci, colour: '#6b8e23'}]}; }));
    table(box, ['card', 'in deck', 'win % in deck', 'win % absent', 'played in', 'win % when played', 'plays', 'damage', 'to gods', 'damage / played match', 'left in hand'],
          cards.map(function (c) {
            var d = c.damage.perPlayedMatch;
            return [c.card, String(c.inDeck.n), pct(c.inDeck.rate) + ' ' + ci(c.inDeck.ci, pct), pct(c.absent.rate) + ' ' + ci(c.absent.ci, pct), String(c.whenPlayed.n),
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

// The script relies on run, methods, firstPlayer, sides, matchSeconds, rounds, manaCurve,
// unusedMana and cards; compare, deckTable and run.shard may be left out. No key is checked here,
// so a renamed one goes unnoticed until the page is opened. A null rate or mean leaves its mark or
// bar out of the plot. An empty histogram shows the words "no matches", and a side without cards
// gets a note instead of plots. In the deck grid a pairing without a cell is grey with a dash; of
// two cells for one pairing the grid shows the later, while the table lists both.
std::string reportPage(const nlohmann::json& report) {
  // The order of the three parts is fixed. The head leaves the data element open, the JSON is its
  // whole content, and the script literal starts with the closing tag; other text between them,
  // white space apart, would make JSON.parse fail. An empty report shows the path of a failure:
  // the object {} is written unchanged, the script reads data.run as undefined and throws on
  // run.matches, the listener in the head puts the message in data-error on the root element, and
  // data-ready is not set. The fixed headings still show, with nothing under them.
  return std::string(kHead) + inlineJson(report) + kScript;
}

}  // namespace emberkin

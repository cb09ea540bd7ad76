// The page's style sheet, inline in its <style> element: the page fetches
// nothing. Blue bars within a limit, amber within a tenth of it, red over
// it; one column at a phone's width; on paper without the folding.
#include "usage/page_style.h"

namespace horax {

const std::string_view kPageStyle = R"css(
:root{--ink:#1d2530;--muted:#5b6675;--line:#dde2e8;--bg:#f6f7f9;--card:#fff;
--track:#e6eaef;--used:#4b79a8;--near:#c28a1e;--over:#b8453a}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--ink);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif}
main{max-width:58rem;margin:0 auto;padding:1.25rem 1rem 2.5rem}
h1{font-size:1.45rem;line-height:1.25;margin:.25rem 0 .35rem}
h2{font-size:1.1rem;margin:2rem 0 .5rem;padding-bottom:.25rem;border-bottom:1px solid var(--line)}
h3{font-size:1rem;margin:0}
p{margin:.3rem 0}
.muted,.meta{color:var(--muted)}
.meta{margin:0;font-size:.92rem}
.num,.figures,.counters,table{font-variant-numeric:tabular-nums}
.summary{display:flex;flex-wrap:wrap;gap:.4rem;margin:.9rem 0 0;padding:0;list-style:none}
.summary li{background:var(--card);border:1px solid var(--line);border-radius:999px;padding:.15rem .7rem;font-size:.9rem}
.summary a{color:inherit;text-decoration:none}
.summary .over{border-color:#e5c1bc;color:#8a2f25}
.summary .near{border-color:#ead5a8;color:#7a5510}
.legend{font-size:.9rem;color:var(--muted);max-width:44rem}
.card{background:var(--card);border:1px solid var(--line);border-radius:10px;padding:.7rem .9rem .6rem;margin:.65rem 0;break-inside:avoid;page-break-inside:avoid}
.head{display:flex;flex-wrap:wrap;align-items:baseline;gap:.25rem .6rem}
.addr{font-weight:650;letter-spacing:.01em}
.counters{font-size:.88rem;color:var(--muted);margin:.1rem 0 .35rem}
.groups{font-size:.85rem;color:var(--muted);margin:.4rem 0 .1rem}
.groups a{color:inherit}
.tag{font-size:.75rem;padding:.05rem .5rem;border-radius:999px;background:#eef1f5;color:var(--muted);white-space:nowrap}
.tag.listed{background:#f6e3e0;color:#8a2f25}
.tag.state-over{background:var(--over);color:#fff}
.tag.state-near{background:#f5e6c6;color:#6b4a0c}
.rule{display:grid;grid-template-columns:minmax(10rem,15rem) minmax(6rem,1fr) minmax(8.5rem,10rem);gap:.1rem .9rem;align-items:center;padding:.35rem 0;border-top:1px solid #eef1f4}
.rule:first-of-type{border-top:0}
.what{font-size:.9rem;line-height:1.3}
.what b{font-weight:600}
.what small,.figures small{display:block;color:var(--muted);font-size:.78rem}
svg.bar{display:block;width:100%;height:.6rem;border-radius:4px;overflow:hidden}
svg.bar .track{fill:var(--track)}
svg.bar .used{fill:var(--used)}
.near svg.bar .used{fill:var(--near)}
.over svg.bar .used{fill:var(--over)}
.figures{text-align:right;font-size:.9rem;line-height:1.3}
.figures .left{font-weight:600}
.over .figures .left{color:var(--over)}
.near .figures .left{color:#8a6210}
.members{margin:.45rem 0 0;padding:0;list-style:none;display:grid;grid-template-columns:repeat(auto-fill,minmax(12rem,1fr));gap:0 1.5rem;font-size:.88rem}
.members li{display:flex;justify-content:space-between;gap:.5rem;border-bottom:1px dotted var(--line)}
details summary{cursor:pointer;color:var(--muted);font-size:.88rem;margin-top:.35rem}
.entries{margin:.35rem 0 0;padding:.4rem .6rem;background:#f3f5f8;border-radius:6px;font:.85rem/1.45 ui-monospace,SFMono-Regular,Menlo,Consolas,monospace;white-space:pre-wrap;word-break:break-all}
.scroll{overflow-x:auto;border:1px solid var(--line);border-radius:10px;background:var(--card)}
table{border-collapse:collapse;font-size:.88rem;width:100%}
th,td{padding:.3rem .6rem;text-align:right;white-space:nowrap;border-bottom:1px solid #eef1f4}
th:first-child,td:first-child{text-align:left;position:sticky;left:0;background:var(--card)}
thead th{color:var(--muted);font-weight:600}
td.none{color:#aab2bd}
.notes{padding-left:1.2rem;font-size:.9rem}
.notes .where{font-weight:600}
.notes .warning .kind,.notes .error .kind{color:var(--over)}
footer{margin-top:2.5rem;font-size:.82rem;color:var(--muted)}
@media (max-width:40rem){
main{padding:.9rem .7rem 2rem}
h1{font-size:1.25rem}
.rule{grid-template-columns:1fr auto;gap:.15rem .6rem}
.rule svg.bar{grid-column:1/-1;grid-row:2}
.card{padding:.6rem .7rem .5rem}
}
@media print{
body{background:#fff;font-size:10pt}
main{max-width:none;padding:0}
.card,.scroll{border-color:#bbb}
.summary li{border-color:#bbb}
details>summary{display:none}
details>*{display:block}
a{color:inherit;text-decoration:none}
}
)css";

}  // namespace horax

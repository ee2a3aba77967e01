// The batch report page in headless Chromium: it loads without a console error, a click on a
// column heading (length, min_pore, ...) sorts the rows (again: the other way), typing in the
// filter box hides the rows without the words (they are drawn with no height), a long name stays
// in its cell, the counts name networks and disordered molecules, the thumbnails say the length
// and load lazily, and a screenshot is not blank. The shape map
// has a point per row with ratios, hovering one shows its row, clicking one scrolls to its row
// and marks it, and the filter greys the points of hidden rows. Checked on a page of real runs,
// on the same without ratios (no map), and on one of 10,000 rows.
//   node report_page.mjs CHROMIUM PAGES_DIR
// Chromium is driven through its DevTools protocol over a pipe (--remote-debugging-pipe:
// commands in on descriptor 3, answers and events out on 4, each JSON text ended by a NUL),
// with nothing but Node's own modules. Screenshots go to PAGES_DIR/<page>.png, with a point's
// tip shown to <page>-map.png and after a click on it to <page>-picked.png.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [chromiumPath, pagesDir] = process.argv.slice(2);
if (!chromiumPath || !pagesDir) {
  console.error("usage: node report_page.mjs CHROMIUM PAGES_DIR");
  process.exit(2);
}
const expected = JSON.parse(readFileSync(join(pagesDir, "expected.json"), "utf8"));
const width = 1280;
const height = 900;

/// Chromium under the DevTools protocol: commands answered by id, events kept for waiters.
class Browser {
  constructor(executable) {
    this.profile = mkdtempSync(join(tmpdir(), "molframe-chromium-"));
    this.child = spawn(
      executable,
      [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-dev-shm-usage",
        `--user-data-dir=${this.profile}`,
        "--remote-debugging-pipe",
        `--window-size=${width},${height}`,
        "about:blank",
      ],
      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
    );
    this.stderr = "";
    this.child.stderr.on("data", (data) => (this.stderr += data));
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
    let buffer = "";
    this.child.stdio[4].on("data", (data) => {
      buffer += data.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\0")) >= 0) {
        this.receive(JSON.parse(buffer.slice(0, end)));
        buffer = buffer.slice(end + 1);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  on(listener) {
    this.listeners.push(listener);
  }

  /// The next event of that method (and session), within `ms` (far above what a page takes to
  /// load on a busy machine).
  waitFor(method, sessionId, ms = 180000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${method} within ${ms} ms`)), ms);
      const listener = (message) => {
        if (message.method !== method || message.sessionId !== sessionId) return;
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async close() {
    const timer = setTimeout(() => this.child.kill("SIGKILL"), 10000);
    try {
      await this.send("Browser.close");
    } catch {
      this.child.kill("SIGKILL");
    }
    await this.exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

/// One tab: its console errors collected from the start.
class Tab {
  static async open(browser) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(browser, sessionId);
    browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      const p = message.params;
      if (message.method === "Runtime.exceptionThrown") {
        tab.errors.push(`exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`);
      } else if (message.method === "Runtime.consoleAPICalled" && ["error", "assert"].includes(p.type)) {
        tab.errors.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(" ")}`);
      } else if (message.method === "Log.entryAdded" && p.entry.level === "error") {
        tab.errors.push(`${p.entry.source}: ${p.entry.text} ${p.entry.url ?? ""}`);
      }
    });
    for (const domain of ["Page", "Runtime", "Log"]) await tab.send(`${domain}.enable`);
    await tab.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor: 1,
      mobile: false,
    });
    return tab;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async load(url) {
    const loaded = this.browser.waitFor("Page.loadEventFired", this.sessionId);
    await this.send("Page.navigate", { url });
    await loaded;
  }

  /// The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error(`${expression.slice(0, 80)}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  /// Waits until the expression is true, polling, within `ms`: a limit only against a page that
  /// never gets there, far above what a page takes on a busy machine.
  async until(expression, ms = 180000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.evaluate(expression)) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`not true within ${ms} ms: ${expression}`);
  }

  /// Moves the mouse to the middle of the element the selector finds; where it went.
  async hover(selector) {
    const box = await this.evaluate(
      `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
                return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`,
    );
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: box.x, y: box.y });
    return box;
  }

  /// A left click with the mouse at the middle of the element the selector finds.
  async click(selector) {
    const box = await this.hover(selector);
    for (const type of ["mousePressed", "mouseReleased"]) {
      await this.send("Input.dispatchMouseEvent", { type, x: box.x, y: box.y, button: "left", clickCount: 1 });
    }
  }

  /// Types text where the focus is, as a keyboard's input.
  async type(text) {
    await this.send("Input.insertText", { text });
  }

  /// Presses a key where the focus is (e.g. Backspace, code 8).
  async press(key, code) {
    for (const type of ["rawKeyDown", "keyUp"]) {
      await this.send("Input.dispatchKeyEvent", { type, key, code: key, windowsVirtualKeyCode: code });
    }
  }

  async screenshot(path) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(path, Buffer.from(data, "base64"));
    return data;
  }
}

// Checks, counted; a failed check is reported and the run goes on.
let passed = 0;
let failed = 0;
function check(name, ok, detail = "") {
  if (ok) {
    passed += 1;
    console.log(`ok - ${name}`);
  } else {
    failed += 1;
    console.log(`FAILED - ${name}${detail ? ": " + detail : ""}`);
  }
}

// In-page helpers: the texts of a column over the visible rows, in the order shown.
const columnTexts = (column) =>
  `Array.from(document.querySelectorAll("#summary tbody tr"))
     .filter((row) => !row.hidden).map((row) => row.cells[${column}].textContent.trim())`;

/// Whether the texts are in order: numbers or texts ascending (or descending), missing last.
function inOrder(texts, numeric, ascending) {
  const missing = (t) => t === "-" || t === "";
  const firstMissing = texts.findIndex(missing);
  const present = firstMissing < 0 ? texts : texts.slice(0, firstMissing);
  if (firstMissing >= 0 && !texts.slice(firstMissing).every(missing)) return false;
  for (let k = 1; k < present.length; k++) {
    const a = present[k - 1];
    const b = present[k];
    const c = numeric ? Number(a) - Number(b) : a < b ? -1 : a > b ? 1 : 0;
    if (ascending ? c > 0 : c < 0) return false;
  }
  return present.length > 1;
}

async function checkSorting(tab, label, column, numeric) {
  const heading = `#summary thead th:nth-child(${column + 1})`;
  const before = await tab.evaluate(columnTexts(column));
  for (const ascending of [true, false]) {
    await tab.click(heading);
    const texts = await tab.evaluate(columnTexts(column));
    const state = await tab.evaluate(`document.querySelector("${heading}").getAttribute("aria-sort")`);
    check(
      `${label}: a click on column ${column + 1} sorts ${ascending ? "ascending" : "descending"}`,
      inOrder(texts, numeric, ascending) && texts.length === before.length &&
        [...texts].sort().join("\n") === [...before].sort().join("\n") &&
        state === (ascending ? "ascending" : "descending"),
      `${texts.slice(0, 5).join(", ")} ... (${state})`,
    );
  }
}

async function checkFilter(tab, label, words, total) {
  // Which rows hold every word, read from the rows themselves before typing.
  const holding = await tab.evaluate(
    `Array.from(document.querySelectorAll("#summary tbody tr")).filter((row) =>
       ${JSON.stringify(words.toLowerCase().split(" "))}.every((w) =>
         row.textContent.toLowerCase().includes(w))).length`,
  );
  await tab.click("#filter");
  await tab.type(words);
  // What the browser draws, not the attribute: the rows without the words take no height.
  const rendered = await tab.evaluate(`(() => {
    const words = ${JSON.stringify(words.toLowerCase().split(" "))};
    let shown = 0, wrong = 0;
    for (const row of document.querySelectorAll("#summary tbody tr")) {
      const height = row.getBoundingClientRect().height;
      const holds = words.every((w) => row.textContent.toLowerCase().includes(w));
      if (height > 0) shown += 1;
      if ((height > 0) !== holds) wrong += 1;
    }
    return { shown, wrong }; })()`);
  const counter = await tab.evaluate(`document.getElementById("shown").textContent`);
  check(
    `${label}: typing "${words}" displays only the ${holding} rows holding it`,
    holding > 0 && holding < total && rendered.shown === holding && rendered.wrong === 0 &&
      counter === `${holding} of ${total} shown`,
    `${rendered.shown} displayed, ${rendered.wrong} wrong, counter "${counter}"`,
  );
  await tab.evaluate(`document.getElementById("filter").select()`);
  await tab.press("Backspace", 8);
  const all = await tab.evaluate(`Array.from(document.querySelectorAll("#summary tbody tr"))
    .filter((row) => row.getBoundingClientRect().height > 0).length`);
  check(`${label}: clearing the filter shows all ${total} rows again`, all === total, `${all} shown`);
}

/// Whether the PNG has more than one colour to speak of: decoded in the page itself.
async function notBlank(tab, png) {
  return tab.evaluate(`(async () => {
    const blob = await (await fetch("data:image/png;base64,${png}")).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let k = 0; k < data.length; k += 4) {
      const colour = (data[k] << 16) | (data[k + 1] << 8) | data[k + 2];
      counts.set(colour, (counts.get(colour) ?? 0) + 1);
    }
    const most = Math.max(...counts.values());
    return { colours: counts.size, share: most / (bitmap.width * bitmap.height) };
  })()`);
}

// The thumbnails of the rows in view. Rows out of view are not laid out (content-visibility),
// and asking for the box of anything inside them would lay them out: only the rows' own boxes
// are asked for, from the top until the first row below the view.
const thumbnailsInView = `(() => {
  const found = [];
  for (const row of document.querySelectorAll("#summary tbody tr:not([hidden])")) {
    const r = row.getBoundingClientRect();
    if (r.top >= innerHeight) break;
    const img = r.bottom > 0 && row.querySelector("img.thumbnail");
    if (img) found.push(img);
  }
  return found; })()`;

// The shape map: its points, each naming a successful row; the tip on hovering; a click
// scrolling to the row and marking it; the filter greying the points of the rows it hides.
async function checkMap(tab, name, label, points, filterWords) {
  const present = await tab.evaluate(`({ map: document.getElementById("map") !== null,
                                          points: document.querySelectorAll("#map circle").length })`);
  if (points === 0) {
    check(`${label}: no shape map without ratios`, !present.map && present.points === 0);
    return;
  }
  check(`${label}: the shape map has its ${points} points`, present.map && present.points === points,
        `${present.points} points`);
  // Each point names its row by its place in the batch's order: a row that went through.
  const named = await tab.evaluate(`Array.from(document.querySelectorAll("#map circle")).every((c) => {
    const row = window.__rowsInBatchOrder[Number(c.dataset.row)];
    return row !== undefined && !row.classList.contains("failed"); })`);
  check(`${label}: every point names a row that went through`, named);

  // The point whose row is shown lowest in the table, as it is sorted now.
  const target = await tab.evaluate(`(() => {
    const order = Array.from(document.querySelectorAll("#summary tbody tr"));
    const circles = Array.from(document.querySelectorAll("#map-points circle"));
    const original = window.__rowsInBatchOrder;
    let best = null;
    for (const c of circles) {
      const row = original[Number(c.dataset.row)];
      const place = order.indexOf(row);
      if (!best || place > best.place) best = { place, index: Number(c.dataset.row) };
    }
    const row = original[best.index];
    const c = circles.find((c) => Number(c.dataset.row) === best.index);
    const text = (k) => row.cells[k].textContent.trim();
    return { index: best.index, file: row.cells[0].title, molecule: text(1), formula: text(2),
             sides: [text(4), text(5), text(6)], npr1: c.dataset.npr1, npr2: c.dataset.npr2 };
  })()`);
  const selector = `#map-points circle[data-row="${target.index}"]`;

  await tab.evaluate(`window.scrollTo(0, 0)`);
  await tab.hover(selector);
  const tip = await tab.evaluate(`(() => { const tip = document.getElementById("map-tip");
    const r = tip.getBoundingClientRect();
    return { hidden: tip.hidden, text: tip.innerText, width: r.width,
             inView: r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight }; })()`);
  const fixed3 = (text) => Number(text).toFixed(3);
  const lines = [target.file, ...(target.molecule ? [`molecule ${target.molecule}`] : []), target.formula,
                 `${target.sides.map(fixed3).join(" \u00d7 ")} \u00c5`,
                 `NPR1 ${fixed3(target.npr1)}, NPR2 ${fixed3(target.npr2)}`];
  check(`${label}: hovering a point shows its row`,
        !tip.hidden && tip.width > 0 && tip.inView && tip.text.split("\n").join("|") === lines.join("|"),
        JSON.stringify(tip));
  await tab.screenshot(join(pagesDir, `${name}-map.png`));
  await tab.hover("h1");
  check(`${label}: the tip goes when the mouse leaves the point`,
        await tab.evaluate(`document.getElementById("map-tip").hidden`));

  await tab.click(selector);
  await new Promise((resolve) => setTimeout(resolve, 200));
  const scrolled = await tab.evaluate(`(() => {
    const row = window.__rowsInBatchOrder[${target.index}];
    const r = row.getBoundingClientRect();
    const picked = Array.from(document.querySelectorAll("tr.picked"));
    return { scrollY, top: r.top, bottom: r.bottom, picked: picked.length === 1 && picked[0] === row,
             point: document.querySelector(${JSON.stringify(selector)}).classList.contains("picked") };
  })()`);
  await tab.screenshot(join(pagesDir, `${name}-picked.png`));
  check(`${label}: clicking a point scrolls to its row and marks both`,
        scrolled.scrollY > 0 && scrolled.top >= 0 && scrolled.bottom <= height && scrolled.picked && scrolled.point,
        JSON.stringify(scrolled));

  // The filter: the points of the rows shown stay, the others go grey underneath.
  await tab.evaluate(`window.scrollTo(0, 0)`);
  await tab.click("#filter");
  await tab.type(filterWords);
  const filtered = await tab.evaluate(`(() => {
    const rows = window.__rowsInBatchOrder;
    const shown = Array.from(document.querySelectorAll("#map-points circle"));
    const grey = Array.from(document.querySelectorAll("#map-dimmed circle"));
    return { shown: shown.length, grey: grey.length,
             right: shown.every((c) => !rows[Number(c.dataset.row)].hidden) &&
                    grey.every((c) => rows[Number(c.dataset.row)].hidden) };
  })()`);
  check(`${label}: typing "${filterWords}" greys the points of the rows it hides`,
        filtered.right && filtered.shown > 0 && filtered.grey > 0 && filtered.shown + filtered.grey === points,
        JSON.stringify(filtered));
  await tab.evaluate(`document.getElementById("filter").select()`);
  await tab.press("Backspace", 8);
  const back = await tab.evaluate(`document.querySelectorAll("#map-points circle").length`);
  check(`${label}: clearing the filter brings every point back`, back === points, `${back} points`);
}

// A name of 250 characters wraps within its cell, cut with its whole name as the tooltip, and
// no cell of its row is drawn over another; the counts say what the rows are; each thumbnail
// says the molecule's length.
async function checkNamesAndCounts(tab, label) {
  const long = await tab.evaluate(`(() => {
    const row = Array.from(document.querySelectorAll("#summary tbody tr"))
      .find((row) => row.cells[0].title.length >= 250);
    row.scrollIntoView();
    const cells = Array.from(row.cells).map((cell) => cell.getBoundingClientRect());
    const name = row.cells[0].querySelector("span").getBoundingClientRect();
    let apart = true;
    for (let k = 1; k < cells.length; k++) apart &&= cells[k - 1].right <= cells[k].left + 0.5;
    return { title: row.cells[0].title.length, apart,
             inside: name.left >= cells[0].left - 0.5 && name.right <= cells[0].right + 0.5 &&
                     name.bottom <= cells[0].bottom + 0.5 && name.width > 0,
             lines: Math.round(name.height / parseFloat(getComputedStyle(row.cells[0]).lineHeight)) };
  })()`);
  check(`${label}: a 250-character name stays in its cell, cut after three lines, with a tooltip`,
        long.title >= 250 && long.apart && long.inside && long.lines <= 3, JSON.stringify(long));
  const counts = await tab.evaluate(`document.querySelector("body > p").textContent`);
  check(`${label}: networks and disordered molecules are counted as such, failures as failures`,
        counts.includes("(1 of them disordered), 1 network, 2 failed."), counts);
  const lengths = await tab.evaluate(`Array.from(document.querySelectorAll("td.picture"))
    .filter((cell) => cell.querySelector("img"))
    .map((cell) => cell.querySelector(".length")?.textContent ?? "")`);
  check(`${label}: each thumbnail says the molecule's length in \u00c5`,
        lengths.length > 0 && lengths.every((text) => /^length [0-9]+\.[0-9]{4} \u00c5$/.test(text)),
        lengths.join(", "));
  await tab.evaluate(`window.scrollTo(0, 0)`);
}

async function checkPage(browser, name, total, points) {
  const tab = await Tab.open(browser);
  const url = pathToFileURL(join(pagesDir, name, "index.html")).href;
  await tab.load(url);
  // The rows in the batch's order, kept before any sorting moves them.
  await tab.evaluate(`window.__rowsInBatchOrder = Array.from(document.querySelectorAll("#summary tbody tr")); true`);
  const label = `${name} page (${total} rows)`;
  const rows = await tab.evaluate(`document.querySelectorAll("#summary tbody tr").length`);
  check(`${label}: every row is there`, rows === total, `${rows} rows`);

  // The thumbnails in view load; those far below wait for their turn.
  await tab.until(`${thumbnailsInView}.length > 0 && ${thumbnailsInView}.every((img) => img.complete)`);
  const broken = await tab.evaluate(`${thumbnailsInView}.filter((img) => img.naturalWidth === 0).length`);
  check(`${label}: the thumbnails in view show their pictures`, broken === 0, `${broken} broken`);
  if (total > 100) {
    const lastLoaded = await tab.evaluate(`(() => { const imgs = document.querySelectorAll("img.thumbnail");
      return imgs[imgs.length - 1].complete; })()`);
    check(`${label}: thumbnails far below are not loaded yet`, !lastLoaded);
  }

  const png = await tab.screenshot(join(pagesDir, `${name}.png`));
  const picture = await notBlank(tab, png);
  check(`${label}: the screenshot is not blank`, picture.colours > 16 && picture.share < 0.95,
        `${picture.colours} colours, the commonest ${(100 * picture.share).toFixed(1)} %`);

  await checkSorting(tab, label, 4, true); // length
  await checkSorting(tab, label, 8, true); // min_pore
  await checkSorting(tab, label, 3, true); // atoms
  await checkSorting(tab, label, 0, false); // file
  await checkSorting(tab, label, 13, false); // note
  if (name !== "large") await checkNamesAndCounts(tab, label);
  await checkFilter(tab, label, name === "large" ? "s0999" : "dk-ml7", total);
  await checkFilter(tab, label, name === "large" ? "import failed" : "failed", total);
  await checkFilter(tab, label, name === "large" ? "underflow s00" : "IEEE_OVERFLOW_FLAG", total);
  await checkMap(tab, name, label, points, name === "large" ? "s00" : "dk-ml7");

  // After sorting, the last row's thumbnail loads once it is scrolled into view.
  await tab.evaluate(`(() => { const rows = Array.from(document.querySelectorAll("#summary tbody tr"))
    .filter((row) => row.querySelector("img")); rows[rows.length - 1].scrollIntoView(); })()`);
  await tab.until(`${thumbnailsInView}.length > 0 && ${thumbnailsInView}.every((img) => img.complete && img.naturalWidth > 0)`);
  check(`${label}: thumbnails load as they scroll into view`, true);

  check(`${label}: no console error`, tab.errors.length === 0, tab.errors.join("; "));
}

const browser = new Browser(chromiumPath);
// Against a browser that hangs: far above the few minutes the test takes on a busy machine.
const watchdog = setTimeout(() => {
  console.log("FAILED - the browser test did not end within 900 s");
  browser.child.kill("SIGKILL");
  process.exit(1);
}, 900000);
try {
  for (const name of ["small", "plain", "large"]) {
    await checkPage(browser, name, expected[name].rows, expected[name].points);
  }
} catch (error) {
  check("the browser test ran to its end", false, error.stack);
  console.log(browser.stderr.slice(-4000));
} finally {
  await browser.close();
  clearTimeout(watchdog);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

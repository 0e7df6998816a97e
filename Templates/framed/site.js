// korvane default site: small enhancements on top of complete pages.
//  - Tables marked "sortable" sort by a click (or Enter/Space) on a column head; the first
//    click on a number column puts the largest first, on the name column A to Z.
//  - Digit images get the digit as their text, counters their number.
//  - Names cut short in a table get the whole name as a tooltip.
//  - A table with data-filter gets a filter box above it: typing keeps the rows that hold
//    the typed words (the box's label is the attribute's text).
//  - A table with data-lead="Frags" shows that column second, after the name, so a phone
//    shows name and frags first and the rest scrolls.
//  - Charts get their figure's data-alt as alternative text; table boxes that scroll can be
//    reached and scrolled with the keyboard; the program's credit line moves into the
//    page's footer.
// Nothing here is needed to read a page: without it, tables stay in the program's order.
(function () {
  "use strict";

  // The number a cell stands for: "1:02:05" and "12:34" as seconds, "12.50" and "-3" as
  // numbers, "Game 7" as 7 and a place "2 of 6" as 2; null for text.
  function cellNumber(text) {
    var t = text.trim();
    var m = /^(?:Game (\d+)|(\d+) of \d+)$/.exec(t);
    if (m) return parseInt(m[1] || m[2], 10);
    if (/^-?\d+(:\d{1,2}){1,2}$/.test(t)) {
      var parts = t.split(":");
      var seconds = 0;
      for (var i = 0; i < parts.length; i++) seconds = seconds * 60 + Math.abs(parseInt(parts[i], 10));
      return t.charAt(0) === "-" ? -seconds : seconds;
    }
    if (/^-?\d+(\.\d+)?%?$/.test(t)) return parseFloat(t);
    return null;
  }

  function headRow(table) {
    var rows = table.rows;
    for (var i = 0; i < rows.length; i++) {
      if (rows[i].querySelector("th")) return rows[i];
    }
    return null;
  }

  function makeSortable(table) {
    var head = headRow(table);
    if (!head) return;
    var body = head.parentNode;
    var rows = [];
    for (var r = head.sectionRowIndex + 1; r < body.rows.length; r++) rows.push(body.rows[r]);
    // Rows outside the head's section (a browser may split sections) are left alone.
    rows = rows.filter(function (row) { return row.cells.length === head.cells.length; });
    if (rows.length < 2) return;
    rows.forEach(function (row, i) { row.dataset.order = i; });

    var heads = Array.prototype.slice.call(head.cells);
    heads.forEach(function (th, col) {
      th.setAttribute("aria-sort", "none");
      th.tabIndex = 0;
      th.title = "Sort by this column";
      function activate() { sortBy(col); }
      th.addEventListener("click", activate);
      th.addEventListener("keydown", function (e) {
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          activate();
        }
      });
    });

    function sortBy(col) {
      var th = heads[col];
      var numeric = rows.every(function (row) {
        var cell = row.cells[col];
        return cell && cellNumber(cell.textContent) !== null;
      });
      var state = th.getAttribute("aria-sort");
      var descending = state === "none" ? numeric : state === "ascending";
      var keyed = rows.map(function (row) {
        var text = row.cells[col] ? row.cells[col].textContent : "";
        return { row: row, key: numeric ? cellNumber(text) : text.trim().toLowerCase() };
      });
      keyed.sort(function (a, b) {
        var c = numeric ? a.key - b.key : a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
        if (descending) c = -c;
        return c || a.row.dataset.order - b.row.dataset.order;
      });
      var anchor = rows[rows.length - 1].nextSibling;
      keyed.forEach(function (k) { body.insertBefore(k.row, anchor); });
      rows = keyed.map(function (k) { return k.row; });

      heads.forEach(function (h) { h.setAttribute("aria-sort", "none"); });
      th.setAttribute("aria-sort", descending ? "descending" : "ascending");
      // The program marks the column it sorted by; the mark moves with the order.
      rows.forEach(function (row) {
        for (var c = 0; c < row.cells.length; c++) {
          var cell = row.cells[c];
          if (cell.hasAttribute("bgcolor") && cell.getAttribute("bgcolor").toLowerCase() === "#33290f") {
            cell.removeAttribute("bgcolor");
          }
          cell.classList.toggle("sorted", c === col);
        }
      });
    }
  }

  function labelDigits() {
    var counters = document.querySelectorAll(".counter");
    Array.prototype.forEach.call(counters, function (counter) {
      var digits = "";
      Array.prototype.forEach.call(counter.querySelectorAll("img"), function (img) {
        var m = /(\d)\.[a-z]+$/i.exec(img.getAttribute("src") || "");
        if (m) {
          img.alt = m[1];
          digits += m[1];
        }
      });
      if (digits) {
        counter.setAttribute("role", "img");
        counter.setAttribute("aria-label", digits);
      }
    });
  }

  function nameTooltips() {
    var cells = document.querySelectorAll(".players td:first-child, .rank td:first-child, table.matrix td, table.byweapon td:first-child, .award .who");
    Array.prototype.forEach.call(cells, function (cell) {
      if (cell.scrollWidth > cell.clientWidth + 1 || cell.scrollHeight > cell.clientHeight + 1) {
        cell.title = cell.textContent.trim();
      }
    });
  }

  function zeroCells() {
    var cells = document.querySelectorAll("table.matrix td, table.byweapon td");
    Array.prototype.forEach.call(cells, function (cell) {
      if (cell.cellIndex > 0 && cell.parentNode.rowIndex > 0 && cell.textContent.trim() === "0") {
        cell.classList.add("zero");
      }
    });
  }

  // Moves the columns whose head cells read the names in table.dataset.lead ("Winner,Score")
  // right after the first column, in that order.
  function leadColumn(table) {
    var head = headRow(table);
    if (!head) return;
    table.dataset.lead.split(",").forEach(function (name, k) {
      var col = -1;
      for (var c = 1; c < head.cells.length; c++) {
        if (head.cells[c].textContent.trim() === name.trim()) col = c;
      }
      if (col <= k + 1) return;
      Array.prototype.forEach.call(table.rows, function (row) {
        if (row.cells.length !== head.cells.length) return;
        row.insertBefore(row.cells[col], row.cells[k + 1]);
      });
    });
  }

  // A head cell over a text column (its first row's cell is align=left, or it heads the
  // names) gets class "text", so the style sheet can set it over the text.
  function textHeads(table) {
    var head = headRow(table);
    if (!head) return;
    var first = head.nextElementSibling || (head.parentNode.nextElementSibling && head.parentNode.nextElementSibling.rows[0]);
    if (!first) return;
    for (var c = 0; c < head.cells.length && c < first.cells.length; c++) {
      var left = (first.cells[c].getAttribute("align") || "").toLowerCase() === "left";
      if (left || head.cells[c].textContent.trim() === "Name") head.cells[c].classList.add("text");
    }
  }

  function chartAlt() {
    Array.prototype.forEach.call(document.querySelectorAll("figure[data-alt] img"), function (img) {
      if (!img.hasAttribute("alt")) img.alt = img.closest("figure").dataset.alt;
    });
  }

  // A box that scrolls is a stop of the Tab key, named by its section's heading; one that
  // does not scroll (at this width) is none.
  function scrollBoxes() {
    Array.prototype.forEach.call(document.querySelectorAll(".scroll"), function (box) {
      var scrolls = box.scrollWidth > box.clientWidth + 1 || box.scrollHeight > box.clientHeight + 1;
      if (scrolls) {
        box.tabIndex = 0;
        box.setAttribute("role", "group");
        var section = box.closest("[aria-labelledby]");
        if (section) box.setAttribute("aria-labelledby", section.getAttribute("aria-labelledby"));
      } else if (box.hasAttribute("tabindex")) {
        box.removeAttribute("tabindex");
        box.removeAttribute("role");
        box.removeAttribute("aria-labelledby");
      }
    });
  }

  // The program writes its credit line (small, center, line breaks) before the closing
  // body tag, outside every landmark; it belongs to the footer.
  function creditIntoFooter() {
    var footer = document.querySelector("body > footer");
    if (!footer) return;
    Array.prototype.slice.call(document.body.children).forEach(function (el) {
      if (el.localName === "small" || el.localName === "center") footer.appendChild(el);
      else if (el.localName === "br" && footer.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) el.remove();
    });
  }

  // A search box above the table; each word typed must occur in a row for it to stay.
  var filterCount = 0;
  function addFilter(table) {
    var head = headRow(table);
    if (!head) return;
    var rows = Array.prototype.filter.call(table.rows, function (row) { return row !== head; });
    var id = "filter-" + ++filterCount;
    var box = document.createElement("div");
    box.className = "filter";
    var label = document.createElement("label");
    label.htmlFor = id;
    label.textContent = table.dataset.filter;
    var input = document.createElement("input");
    input.type = "search";
    input.id = id;
    input.autocomplete = "off";
    input.spellcheck = false;
    var count = document.createElement("span");
    count.className = "count";
    count.setAttribute("aria-live", "polite");
    box.appendChild(label);
    box.appendChild(input);
    box.appendChild(count);
    var texts = rows.map(function (row) { return row.textContent.toLowerCase(); });
    function apply() {
      var words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
      var shown = 0;
      rows.forEach(function (row, i) {
        var keep = words.every(function (w) { return texts[i].indexOf(w) >= 0; });
        row.hidden = !keep;
        if (keep) shown++;
      });
      count.textContent = words.length ? shown + " of " + rows.length : rows.length + " in all";
      scrollBoxes();
    }
    input.addEventListener("input", apply);
    var anchor = table.closest(".scroll") || table;
    anchor.parentNode.insertBefore(box, anchor);
    apply();
  }

  function start() {
    Array.prototype.forEach.call(document.querySelectorAll("table[data-lead]"), leadColumn);
    Array.prototype.forEach.call(document.querySelectorAll("table.gamelist, table.own"), textHeads);
    Array.prototype.forEach.call(document.querySelectorAll("table.sortable"), makeSortable);
    Array.prototype.forEach.call(document.querySelectorAll("table[data-filter]"), addFilter);
    chartAlt();
    creditIntoFooter();
    labelDigits();
    zeroCells();
    nameTooltips();
    scrollBoxes();
    var resized = null;
    window.addEventListener("resize", function () {
      clearTimeout(resized);
      resized = setTimeout(scrollBoxes, 150);
    });
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();

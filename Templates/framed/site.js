// korvane default site: small enhancements on top of complete pages.
//  - Tables marked "sortable" sort by a click (or Enter/Space) on a column head; the first
//    click on a number column puts the largest first, on the name column A to Z.
//  - Digit images get the digit as their text, counters their number.
//  - Names cut short in a table get the whole name as a tooltip.
//  - A player-in-game page gets a link back to its game's page.
//  - A table with data-lead="Frags" shows that column second, after the name, so a phone
//    shows name and frags first and the rest scrolls.
//  - Charts get their figure's data-alt as alternative text; table boxes that scroll can be
//    reached and scrolled with the keyboard; the program's credit line moves into the
//    page's footer.
// Nothing here is needed to read a page: without it, tables stay in the program's order.
(function () {
  "use strict";

  // The number a cell stands for: "1:02:05" and "12:34" as seconds, "12.50" and "-3" as
  // numbers; null for text.
  function cellNumber(text) {
    var t = text.trim();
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

  function gameLink() {
    var link = document.querySelector("a[data-game-link]");
    if (!link) return;
    var m = /(?:^|\/)(\d+)_\d+\.html$/.exec(decodeURIComponent(location.pathname));
    if (!m) return;
    var game = String(parseInt(m[1], 10));
    while (game.length < 3) game = "0" + game;
    link.href = "game_" + game + ".html";
    link.hidden = false;
  }

  // Moves the column whose head cell reads table.dataset.lead to the second place.
  function leadColumn(table) {
    var head = headRow(table);
    if (!head) return;
    var col = -1;
    for (var c = 1; c < head.cells.length; c++) {
      if (head.cells[c].textContent.trim() === table.dataset.lead) col = c;
    }
    if (col < 2) return;
    Array.prototype.forEach.call(table.rows, function (row) {
      if (row.cells.length !== head.cells.length) return;
      row.insertBefore(row.cells[col], row.cells[1]);
    });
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

  function start() {
    Array.prototype.forEach.call(document.querySelectorAll("table[data-lead]"), leadColumn);
    Array.prototype.forEach.call(document.querySelectorAll("table.sortable"), makeSortable);
    chartAlt();
    creditIntoFooter();
    labelDigits();
    zeroCells();
    gameLink();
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

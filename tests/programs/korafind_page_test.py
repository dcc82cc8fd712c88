#!/usr/bin/env python3
"""korafind --html as a reader meets the page: parsed by an HTML5 parser
(html5lib, strict, so that a parse error fails) for the sample database and
for a fixture of hostile titles, names and texts, which must come out as
text and never as markup; and opened in headless Chromium, whose DOM must
hold every title and text, with a screenshot of the page light and dark in
the build folder (korafind_page.png, korafind_page_dark.png). A case whose
parser or browser is not installed is skipped."""
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import SKIP, check, index_record, run_cases, write_database  # noqa: E402
from korafind_test import UTF8, in_sample, korafind  # noqa: E402

try:
    import html5lib
except ImportError:
    # Debian's python3-html5lib is installed for Debian's own python3; a
    # python3 of another origin first on PATH finds it there.
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import html5lib
    except ImportError:
        html5lib = None

# What the page may be made of: no script, no image, no link to a file.
ELEMENTS = {"html", "head", "meta", "title", "style", "body", "header", "h1", "p", "nav", "h2", "section", "h3",
            "ul", "li", "a", "main", "article", "dl", "dt", "dd", "pre", "span", "mark"}
ATTRIBUTES = {"lang", "charset", "name", "content", "id", "href", "class"}


def parse(page):
    """The page as an element tree; a parse error fails the check."""
    if html5lib is None:
        print("python3-html5lib is not installed; skipping")
        sys.exit(SKIP)
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        return parser.parse(page)
    except html5lib.html5parser.ParseError as error:
        check(False, f"the page does not parse as HTML5: {error}")
        return html5lib.parse(page, namespaceHTMLElements=False)


def text_of(element):
    return "".join(element.itertext())


def articles(tree):
    return {a.get("id"): a for a in tree.iter("article")}


def page_of(workdir, args, status=0):
    run = korafind(workdir, args)
    check(run.returncode == status and run.stderr == b"", f"{args}: exit {run.returncode}, {run.stderr!r}")
    return run.stdout


def check_made_of_page_parts(tree, page, where):
    """Only the page's own elements and attributes, links inside the page
    only, every link's target there, and no byte that is no text."""
    ids = {e.get("id") for e in tree.iter() if e.get("id")}
    for element in tree.iter():
        check(element.tag in ELEMENTS, f"{where}: an element <{element.tag}>")
        check(set(element.attrib) <= ATTRIBUTES, f"{where}: attributes {sorted(element.attrib)}")
        href = element.get("href")
        check(href is None or (href.startswith("#") and href[1:] in ids), f"{where}: a link to {href!r}")
    text = page.decode("utf-8")  # fails on bytes that are no UTF-8
    check(all(c == "\n" or c >= " " for c in text), f"{where}: a control character in the page")
    lower = text.lower()
    for raw in ("<script", "<img", "<!--"):
        check(raw not in lower, f"{where}: {raw!r} in the page's bytes")


def test_sample_page(workdir):
    page = page_of(workdir, ["SAMPLE", "--html"])
    tree = parse(page)
    check_made_of_page_parts(tree, page, "the sample's page")
    style = text_of(tree.find(".//style"))
    check("prefers-color-scheme: dark" in style and "@media print" in style, "no dark or print style")
    check(tree.find(".//title").text == "SAMPLE: help topics", f"title {tree.find('.//title').text!r}")

    lines = [line.split("\t") for line in korafind(workdir, ["SAMPLE", "--list"]).stdout.decode().splitlines()]
    found = articles(tree)
    check(list(found) == [f"topic-{n}" for n, *_ in lines], f"articles {list(found)}")
    for number, title, apps, keywords in lines:
        article = found.get(f"topic-{number}")
        if article is None:
            continue
        check(text_of(article.find("h2")) == title, f"topic {number}: heading {text_of(article.find('h2'))!r}")
        fields = dict(zip([text_of(dt) for dt in article.iter("dt")], [text_of(dd) for dd in article.iter("dd")]))
        check(fields == {"Applications": apps, "Keywords": keywords, "Added": "122024", "Record": number},
              f"topic {number}: fields {fields}")
        shown = korafind(workdir, ["SAMPLE", "--show", number]).stdout.decode()
        check(text_of(article.find("pre")) == shown, f"topic {number}: the text differs from --show's")

    # The contents: under each application the topics korafind -a finds.
    for section in tree.find(".//nav").iter("section"):
        app = text_of(section.find("h3"))
        listed = [a.get("href") for a in section.iter("a")]
        expected = [f"#topic-{line.split(chr(9))[0]}"
                    for line in korafind(workdir, ["SAMPLE", "-a", app]).stdout.decode().splitlines()]
        check(listed == expected, f"contents of {app}: {listed}, expected {expected}")


def test_query_pages(workdir):
    tree = parse(page_of(workdir, ["SAMPLE", "--html", "-a", "KORADUMP"]))
    check(list(articles(tree)) == ["topic-2", "topic-3", "topic-4", "topic-13"], f"-a KORADUMP: {list(articles(tree))}")
    check(text_of(tree.find(".//header/p")) == "4 of the 16 topics", "the count of a query's page")
    none = parse(page_of(workdir, ["SAMPLE", "--html", "-t", "xyzzy"], status=1))
    check(not articles(none) and "No topic was found." in text_of(none.find(".//nav")), "the page of no topic")
    marked = articles(parse(page_of(workdir, ["SAMPLE", "--html", "-t", "lone lf", "-t", "staircase"])))
    marks = [text_of(m) for m in marked["topic-8"].iter("mark")]
    check(list(marked) == ["topic-8"] and marks == ["lone LF", "staircase"], f"the marks of -t: {marks}")


# ---- Hostile bytes ----------------------------------------------------------

HOSTILE_TEXT = (b"</pre><script>alert(1)</script><img src=x onerror=alert(2)>\r\n"
                b"&amp; &lt; \"quoted\" 'single' <!-- comment -->\r\n"
                b"\x1b[2J\x07\x00\x7f\x0d\r\n"
                b"\xc9\xcd\xcd\xbb\r\n\xba\x01\x02\xba\r\n\xc8\xcd\xcd\xbc\r\n"
                b"]]></main></body></html>")
HOSTILE_SHOWN = ("</pre><script>alert(1)</script><img src=x onerror=alert(2)>\n"
                 "&amp; &lt; \"quoted\" 'single' <!-- comment -->\n"
                 "←[2J• ⌂♪\n"
                 "╔══╗\n║☺☻║\n╚══╝\n"
                 "]]></main></body></html>\n")


def make_hostile(workdir):
    """A<B: markup in every field and in the database's name, control bytes
    and box drawing in the text; a topic without an application or a title."""
    write_database(workdir, "A<B", [
        index_record(apps=("<b>x</b>", '"><p q="'), keys=("&amp;", "<i>"), title="</title><script>x</script>",
                     added="<br>", qty=len(HOSTILE_TEXT), start=1, end=len(HOSTILE_TEXT)),
        index_record(apps=("<b>x</b>",), title="Esc\x1b[31m & \x00", qty=0, start=1, end=0),
        index_record(keys=("K",), title="", qty=0, start=1, end=0),
    ], HOSTILE_TEXT)


def test_hostile_page(workdir):
    make_hostile(workdir)
    page = page_of(workdir, ["A<B", "--html"])
    tree = parse(page)
    check_made_of_page_parts(tree, page, "the hostile page")
    check(tree.find(".//title").text == "A<B: help topics" and text_of(tree.find(".//h1")) == "A<B",
          f"the database's name: {tree.find('.//title').text!r}")
    found = articles(tree)
    check(list(found) == ["topic-1", "topic-2", "topic-3"], f"articles {list(found)}")
    first = found.get("topic-1")
    if first is not None:
        check(text_of(first.find("h2")) == "</title><script>x</script>", f"title {text_of(first.find('h2'))!r}")
        check(text_of(first.find("pre")) == HOSTILE_SHOWN, f"text {text_of(first.find('pre'))!r}")
        fields = [text_of(dd) for dd in first.iter("dd")]
        check(fields == ['<b>x</b> "><p q="', "&amp; <i>", "<br>", "1"], f"fields {fields}")
    second = found.get("topic-2")
    if second is not None:
        check(text_of(second.find("h2")) == "Esc←[31m &  ", f"title {text_of(second.find('h2'))!r}")
    # Both applications have a section of their own; the topic without one comes last.
    headings = [text_of(h) for h in tree.find(".//nav").iter("h3")]
    check(headings == ['"><p q="', "<b>x</b>", "No application"], f"contents {headings}")


# ---- Headless Chromium ------------------------------------------------------

def find_chromium():
    """KORA_CHROMIUM names the browser; else chromium on PATH."""
    named = os.environ.get("KORA_CHROMIUM")
    if named:
        return named if os.access(named, os.X_OK) else None
    return shutil.which("chromium") or shutil.which("chromium-browser")


def chromium(browser, args, url):
    profile = tempfile.mkdtemp()
    try:
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        return subprocess.run([browser] + flags + args + [url], capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class Rendered_Topics(html.parser.HTMLParser):
    """The heading and text of each article of a DOM, by the article's id."""

    def __init__(self):
        super().__init__()
        self.topics, self.article, self.inside = {}, None, None

    def handle_starttag(self, tag, attrs):
        if tag == "article":
            self.article = dict(attrs).get("id")
            self.topics[self.article] = {"h2": "", "pre": ""}
        elif tag in ("h2", "pre") and self.article:
            self.inside = tag

    def handle_endtag(self, tag):
        if tag == self.inside:
            self.inside = None
        elif tag == "article":
            self.article = None

    def handle_data(self, data):
        if self.inside:
            self.topics[self.article][self.inside] += data


def png_pixels(path):
    """Width, height and the rows of an 8-bit RGB or RGBA PNG as lists of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "an unexpected PNG form"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, step = zlib.decompress(idat), 3 if colour == 2 else 4
    stride, rows, previous = width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def test_browser(workdir):
    browser = find_chromium()
    if not browser:
        print("Chromium is not installed (or KORA_CHROMIUM names no program); skipping")
        sys.exit(SKIP)
    page = os.path.join(workdir, "SAMPLE.html")
    with open(page, "wb") as f:
        f.write(page_of(workdir, ["SAMPLE", "--html"]))
    url = "file://" + page
    dom = chromium(browser, ["--dump-dom"], url)
    check(dom.returncode == 0, f"chromium --dump-dom: exit {dom.returncode}, {dom.stderr[-300:]!r}")
    rendered = Rendered_Topics()
    rendered.feed(dom.stdout.decode("utf-8"))
    lines = [line.split("\t") for line in korafind(workdir, ["SAMPLE", "--list"]).stdout.decode().splitlines()]
    check(len(rendered.topics) == len(lines) == 16, f"the DOM holds {len(rendered.topics)} topics")
    for number, title, *_ in lines:
        topic = rendered.topics.get(f"topic-{number}", {})
        shown = korafind(workdir, ["SAMPLE", "--show", number]).stdout.decode()
        check(topic.get("h2") == title, f"topic {number}: the DOM's heading {topic.get('h2')!r}")
        check(topic.get("pre") == shown, f"topic {number}: the DOM's text differs from --show's")

    # Light and dark, each checked by the colour of the page's margin.
    build = os.path.abspath(os.environ.get("KORA_BIN", "build"))
    for name, extra, light in (("korafind_page.png", [], True), ("korafind_page_dark.png", ["--force-dark-mode"], False)):
        shot = os.path.join(build, name)
        if os.path.exists(shot):
            os.remove(shot)
        taken = chromium(browser, extra + ["--window-size=1000,1400", f"--screenshot={shot}"], url)
        check(taken.returncode == 0 and os.path.exists(shot), f"{name}: exit {taken.returncode}")
        if not os.path.exists(shot):
            continue
        width, height, rows = png_pixels(shot)
        margin = sum(rows[10][10]) / 3
        colours = {pixel for row in rows[:400] for pixel in row[::3]}
        check((width, height) == (1000, 1400), f"{name}: {width} x {height}")
        check(margin > 200 if light else margin < 60, f"{name}: the margin's brightness is {margin}")
        check(len(colours) > 20, f"{name}: {len(colours)} colours in the top of the page, it looks blank")
        print(f"screenshot: {shot}")


if __name__ == "__main__":
    sys.exit(run_cases({
        "sample_page": in_sample(test_sample_page),
        "query_pages": in_sample(test_query_pages),
        "hostile_page": in_sample(test_hostile_page),
        "browser": in_sample(test_browser),
    }))

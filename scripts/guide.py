"""The player's guide as plain text, from the README: the part between its guide marks, headings
underlined, no Markdown marks. Both release scripts put it in their archives as README.txt."""
import re


def plain_guide(readme_path):
    readme = open(readme_path, encoding="utf-8").read()
    guide = re.search(r"<!-- guide -->\n(.*?)<!-- /guide -->", readme, re.S).group(1)
    guide = re.sub(r"^## (.*)$", lambda m: m.group(1) + "\n" + "=" * len(m.group(1)), guide,
                   flags=re.M)
    guide = guide.replace("**", "").replace("`", "")
    return "Velquist\n\n" + guide.strip() + "\n"

"""Small builders for interface prefab nodes (canvas units of the 1280 x 720 reference layout)."""

WHITE = "#ffffff"
OUTLINE = {"type": "Outline", "effectDistance": [2, -2], "effectColor": [0, 0, 0, 0.85]}


def rect(anchor=(0.5, 0.5), pivot=None, size=(100, 100), pos=(0, 0), anchor_max=None):
    """A RectTransform anchored at one point (or stretched between `anchor` and `anchor_max`)."""
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot if pivot is not None else anchor), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch(inset=0):
    return rect((0, 0), (0.5, 0.5), (-2 * inset, -2 * inset), (0, 0), anchor_max=(1, 1))


def node(name, components, children=None, active=True, rotation=None, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["rotation"] = list(rotation)
    if scale is not None:
        n["scale"] = list(scale)
    n["components"] = components
    if children:
        n["children"] = children
    return n


def image(sprite="", color=WHITE, sliced=None, raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced is not None:
        c["imageType"] = "Sliced"
        c["sliceBorder"] = [sliced] * 4 if isinstance(sliced, (int, float)) else list(sliced)
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", bold=True, outline=True, best_fit=None):
    c = [{"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False,
          "horizontalOverflow": "Overflow", "fontStyle": "Bold" if bold else "Normal"}]
    if best_fit:
        c[0]["horizontalOverflow"] = "Wrap"
        c[0]["resizeTextForBestFit"] = True
        c[0]["resizeTextMinSize"] = best_fit[0]
        c[0]["resizeTextMaxSize"] = best_fit[1]
    if outline:
        c.append(dict(OUTLINE))
    return c


def label(name, value, size, rect_c, color=WHITE, align="MiddleCenter", bold=True, outline=True, active=True, extra=None):
    return node(name, [rect_c] + text(value, size, color, align, bold, outline) + (extra or []), active=active)


def button(name, rect_c, color, children, sprite="Sprites/Button", sliced=36, active=True, extra=None):
    img = image(sprite, color, sliced if sprite in ("Sprites/Button", "Sprites/Panel") else None, raycast=True)
    return node(name, [rect_c, img, {"type": "Button"}] + (extra or []), children, active=active)


def animator(controller):
    return {"type": "Animator", "controller": controller}

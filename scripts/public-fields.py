# Lists the public data members of every class and struct declared in the given
# headers (file: type: member), for keeping running state private:
#   python3 scripts/public-fields.py src/engine/*.h src/objects/*.h src/ui/*.h
import re, sys
for path in sys.argv[1:]:
    text = open(path).read()
    text = re.sub(r'//[^\n]*', '', text)
    for m in re.finditer(r'\b(class|struct)\s+(\w+)(\s+final)?\s*(:[^{;]*)?\{', text):
        kind, name = m.group(1), m.group(2)
        # find the matching brace
        i = m.end(); depth = 1; start = i
        while depth and i < len(text):
            if text[i] == '{': depth += 1
            elif text[i] == '}': depth -= 1
            i += 1
        body = text[start:i-1]
        access = 'public' if kind == 'struct' else 'private'
        depth = 0; stmt = ''; parens = 0
        for ch in body:
            if depth == 0 and ch == '(': parens += 1
            if depth == 0 and ch == ')': parens -= 1
            if parens > 0:
                stmt += ch
                continue
            if ch == '{':
                depth += 1
                if depth == 1: stmt = ''
                continue
            if ch == '}':
                depth -= 1
                if depth == 0: stmt = ''
                continue
            if depth: continue
            stmt += ch
            a = re.match(r'\s*(public|private|protected)\s*:', stmt)
            if a: access = a.group(1); stmt = stmt[a.end():]
            if ch == ';':
                s = ' '.join(stmt.split())
                stmt = ''
                if access != 'public' or not s: continue
                if re.match(r'(using|typedef|friend|static constexpr|static_assert|enum|template)\b', s): continue
                if '(' in s.split('=')[0] and not re.search(r'\{', s.split('(')[0]): continue  # a function
                if re.search(r'\boperator\b', s): continue
                print(f'{path}: {name}: {s}')

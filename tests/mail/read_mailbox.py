"""Reads every mail of a test mailbox over POP3 (STLS, the test certificate) with Python's own
mail parser, independent of the program's, and prints them as JSON: subject and body as GBK
bytes in hex, each attachment's file name (GB18030 hex), size and SHA-256. File names are read
by the strict parser (policy.default), which shows any byte RFC 2231 leaves unencoded as U+FFFD.

    read_mailbox.py HOST PORT USER PASSWORD CA_FILE
"""
import email
import email.header
import email.policy
import hashlib
import json
import poplib
import ssl
import sys


def header_bytes(value):
    pieces = []
    for text, charset in email.header.decode_header(value or ""):
        if isinstance(text, str):
            text = text.encode("gb18030")
        pieces.append(text)
    return b"".join(pieces)


def describe(raw):
    message = email.message_from_bytes(raw)
    strict = email.message_from_bytes(raw, policy=email.policy.default)
    mail = {"subject": header_bytes(message["Subject"]).hex(), "to": message["To"], "body": None,
            "attachments": []}
    for part, strict_part in zip(message.walk(), strict.walk()):
        if part.is_multipart():
            continue
        data = part.get_payload(decode=True) or b""
        name = strict_part.get_filename()
        if name is not None:
            mail["attachments"].append({"name": name.encode("gb18030", "replace").hex(), "size": len(data),
                                        "sha256": hashlib.sha256(data).hexdigest()})
        elif part.get_content_type() == "text/plain" and mail["body"] is None:
            mail["body"] = data.hex()
    return mail


def main():
    host, port, user, password, ca = sys.argv[1:6]
    pop = poplib.POP3(host, int(port), timeout=30)
    pop.stls(context=ssl.create_default_context(cafile=ca))
    pop.user(user)
    pop.pass_(password)
    count, _ = pop.stat()
    mails = [describe(b"\r\n".join(pop.retr(n)[1])) for n in range(1, count + 1)]
    pop.quit()
    json.dump(mails, sys.stdout)


main()

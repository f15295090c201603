#pragma once
// A DANFE's text as an outside reader finds it (pdftotext of poppler-utils), and the check that a
// long text is on it whole: each of its words, in order.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace textodanfe {

// The PDF's text in reading order; "" when pdftotext cannot read it.
inline QString TextoDoPdf(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "" when every word of `texto` is in `pdf` in its order (a word wider than a line over consecutive
// pieces) and other text comes between two of its words at most `quebras` times (where a sheet
// ends and the next one's header comes); else what is missing or out of place.
inline QString ForaDoDanfe(const QString& texto, const QString& pdf, int quebras) {
    const QStringList palavras = texto.split(' ', Qt::SkipEmptyParts);
    const QStringList pedacos = pdf.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    qsizetype p = 0;
    int saltos = 0;
    for (qsizetype w = 0; w < palavras.size(); ++w) {
        const QString& palavra = palavras[w];
        bool achada = false;
        for (qsizetype k = p; k < pedacos.size() && !achada; ++k) {
            QString junto;
            qsizetype j = k;
            while (j < pedacos.size() && junto.size() < palavra.size() &&
                   palavra.startsWith(junto + pedacos[j]))
                junto += pedacos[j++];
            if (junto != palavra) continue;
            achada = true;
            if (w > 0 && k != p && ++saltos > quebras)
                return QStringLiteral("\"%1\" (palavra %2) depois de outro texto pela %3ª vez")
                    .arg(palavra)
                    .arg(w + 1)
                    .arg(saltos);
            p = j;
        }
        if (!achada) return QStringLiteral("\"%1\" (palavra %2) não está no DANFE").arg(palavra).arg(w + 1);
    }
    return QString();
}

}  // namespace textodanfe

/*
 * Loads per-form resources from the program folder and brings windows to the front. Every path
 * starts from Host_PastaPrograma(): help files under Help/, the icon and background pictures under
 * icones/. A missing help file is reported through Mensagem, and a missing icon or picture is
 * skipped silently. An icon file that exists but cannot be decoded produces a warning naming the
 * form's title.
 */
#include "controls/ui/UtilDLL_Janelas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

void Abre_Ajuda(const QString& arquivo, const QString& topico, const QString& sufixo, QWidget* janela) {
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("Help/") + arquivo);
    // The existence check uses the path without sufixo; the suffix is added only to the opened
    // URL.
    if (!QFileInfo::exists(caminho)) {
        Mensagem(0, QStringLiteral("Arquivo de Ajuda: ") + caminho + QStringLiteral(" não localizado"), 2, 0);
        return;
    }
    // The compiled help viewer is a Windows program: the help file opens in the desktop's viewer.
    QUrl url = QUrl::fromLocalFile(caminho + sufixo);
    // A non-empty topic becomes the URL fragment, e.g. arquivo "a.chm" with topico "t1" opens
    // ".../Help/a.chm#t1".
    if (!topico.isEmpty()) url.setFragment(topico);
    AddLogFile(QStringLiteral("AJUDA ") + url.toString(), QStringLiteral("UtilDLL"),
               QStringLiteral("Abre_Ajuda"));
    QDesktopServices::openUrl(url);
}

void Seta_Icone_Form(QWidget* form) {
    if (!form) return;
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones/quorvel.ico"));
    if (!QFileInfo::exists(caminho)) return;
    const QPixmap px(caminho);
    if (px.isNull()) {
        Bloqueia_Entrada(false);
        Mostra_Aviso(QStringLiteral("Erro setando icone \\icones\\quorvel.ico para ") + form->windowTitle());
        return;
    }
    form->setWindowIcon(QIcon(px));
}

void Carrega_Fundo_Form(QWidget* form, QLabel* imagem, int tipo, bool preencher) {
    if (!imagem) return;
    // tipo 1 loads fundo.jpg and also sets the form's icon; any other value loads topo.jpg without
    // touching the icon.
    if (tipo == 1) Seta_Icone_Form(form);
    const QString nome = tipo == 1 ? QStringLiteral("icones/fundo.jpg") : QStringLiteral("icones/topo.jpg");
    const QString caminho = QDir(Host_PastaPrograma()).filePath(nome);
    if (QFileInfo::exists(caminho)) {
        imagem->setScaledContents(true);
        QImageReader leitor(caminho);
        const QImage img = leitor.read();
        // A missing file leaves the label's pixmap as it was, while a file that fails to decode
        // clears it.
        imagem->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
        // Read after read(), so format() reports the format the reader detected from the file.
        const QByteArray formato = leitor.format().toLower();
        if (!img.isNull() && (formato == "jpeg" || formato == "jpg")) Ajusta_Imagem_JPEG(form, imagem);
    }
    // Fills the parent's area as it is now and goes under every sibling to act as a background;
    // later resizes of the parent are not followed.
    if (preencher && imagem->parentWidget()) {
        imagem->setGeometry(imagem->parentWidget()->rect());
        imagem->lower();
    }
}

void Ajusta_Imagem_JPEG(QWidget*, QLabel*) {
    // The decoder here always gives full-scale colour pictures at once: nothing to set.
}

bool Forca_JanelaFrente(QWidget* janela) {
    if (!janela) return false;
    QWidget* topo = janela->window();
    // A minimised window is restored first; if it is then already the active window, nothing else
    // is done.
    if (topo->isMinimized()) topo->showNormal();
    if (QApplication::activeWindow() == topo) return true;
    topo->raise();
    topo->activateWindow();
    // Activation reaches the window through the event queue.
    for (int i = 0; i < 10 && QApplication::activeWindow() != topo; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    // The loop above waits at most ten passes of up to 10 ms each, holding back user input
    // meanwhile; the result is whether activation has arrived by then.
    return QApplication::activeWindow() == topo;
}

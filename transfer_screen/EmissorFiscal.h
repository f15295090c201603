#pragma once
// The fiscal stage of the posting run: what the posted note becomes by its kind of document. One
// issuer per kind (paper, NF-e, NFC-e, S@T); the run chooses it before the transaction, asks it
// whether it can issue (its refusal stops the run before anything is written), and calls it inside
// the transaction once the note and its records are posted, before the destination's pre-entry.

#include <QString>
#include <memory>

struct TNotaLancada;

enum class TTipoDocumentoFiscal { Papel, NFe, NFCe, SAT };

// The kind of document of a note type (0 "M1", 1 "D1", 2 "NF-e", 3 "NFC-e", 4 "S@T"); `nfe`: the
// note is an NF-e by its series (an M1 series of NF-e homologation) though its type is paper.
TTipoDocumentoFiscal Tipo_DocumentoFiscal(int tipoNota, bool nfe);

// The information box after an electronic note's XML could not be mailed, naming the document
// ("NF-e", "NFC-e"): the note stands.
QString Texto_FalhaEmailXML(const QString& documento, const QString& motivo);

class IEmissorFiscal {
public:
    virtual ~IEmissorFiscal() = default;
    virtual TTipoDocumentoFiscal Tipo() const = 0;
    // "" when this kind can be issued here; else the refusal, shown before the transaction.
    virtual QString Disponivel() const = 0;
    // Inside the run's transaction, after the note's postings: "" or the failure (the run rolls
    // back what it wrote since its last commit).
    virtual QString Emitir(const TNotaLancada& nota) = 0;
    // A document that leaves the house (NF-e): the run commits the note with what Emitir stored
    // before Transmitir sends it, so that no answer of the outside ever belongs to a note that a
    // rollback could still undo.
    virtual bool Transmite() const { return false; }
    // In a new transaction after that commit. Its answers are outcomes, not failures: "" unless
    // what it must store cannot be stored.
    virtual QString Transmitir(const TNotaLancada&) { return QString(); }
    // After the run, whatever became of it: what the issuer holds of the outside is let go.
    virtual void Encerrar() {}
};

// M1 and D1 notes are their own document: nothing to issue.
class TEmissorPapel final : public IEmissorFiscal {
public:
    TTipoDocumentoFiscal Tipo() const override { return TTipoDocumentoFiscal::Papel; }
    QString Disponivel() const override { return QString(); }
    QString Emitir(const TNotaLancada&) override { return QString(); }
};

// A kind whose issue this version does not have: the note is refused before the transaction.
class TEmissorIndisponivel final : public IEmissorFiscal {
public:
    explicit TEmissorIndisponivel(TTipoDocumentoFiscal tipo) : tipo_(tipo) {}
    TTipoDocumentoFiscal Tipo() const override { return tipo_; }
    QString Disponivel() const override;
    QString Emitir(const TNotaLancada&) override { return Disponivel(); }

private:
    TTipoDocumentoFiscal tipo_;
};

// The issuer of a kind: paper notes, NF-e (TEmissorNFe), NFC-e (TEmissorNFCe), S@T (TEmissorSAT);
// a value outside the four gets the one that refuses the note before the transaction.
std::unique_ptr<IEmissorFiscal> Criar_EmissorFiscal(TTipoDocumentoFiscal tipo);

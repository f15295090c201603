-- NFC-e configuration of a branch and of its terminals.

create table parnfce (
  nfce_fg int not null,
  nfce_ambiente varchar(255) not null default '',
  nfce_versao tinyint not null default 1,
  nfce_timeout int not null default 0,
  nfce_tipo_certificado tinyint not null default 0,
  nfce_nserie_certificado varchar(255) not null default '',
  nfce_senha_certificado varchar(255) not null default '',
  nfce_emissao_certificado date null,
  nfce_validade_certificado date null,
  nfce_ident_token varchar(255) not null default '',
  nfce_token varchar(255) not null default '',
  nfce_servidor_email varchar(255) not null default '',
  nfce_porta_email int not null default 0,
  nfce_tipo_conexao_email tinyint not null default 0,
  nfce_usuario_email varchar(255) not null default '',
  nfce_senha_email varchar(255) not null default '',
  nfce_assunto_email varchar(255) not null default '',
  nfce_mensagem_email text null,
  nfce_terminal_email varchar(255) not null default '',
  nfce_contingencia_automatica tinyint not null default 0,
  nfce_justificativa text null,
  nfce_envio_automatico tinyint not null default 0,
  nfce_tempo_contingencia_automatica int not null default 0,
  nfce_tipo_contingencia tinyint not null default 0,
  nfce_mensagem_danfe text null,
  nfce_somente_viacliente tinyint not null default 0,
  nfce_danfe_imprime_email tinyint not null default 1,
  nfce_permitir_conjugada_icms_iss tinyint not null default 0,
  nfce_permitir_puramente_iss tinyint not null default 0,
  nfce_transportadora int not null default 0,
  nfce_versao_qrcode tinyint not null default 0,
  nfce_ssllib tinyint not null default 0,
  nfce_sslcryptlib tinyint not null default 0,
  nfce_sslhttplib tinyint not null default 0,
  nfce_sslxmlsignlib tinyint not null default 0,
  nfce_ssltype tinyint not null default 0,
  nfce_justificativa_manual text null,
  nfce_venda_nao_presencial tinyint not null default 0,
  primary key (nfce_fg)
) engine=InnoDB default charset=latin1;

create table parnfceterminal (
  nfcet_fg int not null,
  nfcet_terminal varchar(100) not null,
  nfcet_configurado tinyint not null default 0,
  nfcet_instalar tinyint not null default 0,
  nfcet_ssllib tinyint not null default 0,
  nfcet_sslcryptlib tinyint not null default 0,
  nfcet_sslhttplib tinyint not null default 0,
  nfcet_sslxmlsignlib tinyint not null default 0,
  nfcet_ssltype tinyint not null default 0,
  primary key (nfcet_fg, nfcet_terminal)
) engine=InnoDB default charset=latin1;

-- NFC-e documents issued (type 14, homologation 16).
create table nfcelct (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null,
  lct_cliente_nome varchar(60) not null default '',
  lct_cliente_cpf_cnpj varchar(14) not null default '',
  lct_nsu_kv7 decimal(24,0) null,
  lct_chave_nfe varchar(44) not null default '',
  lct_recibo varchar(255) not null default '',
  lct_protocolo_transmissao varchar(255) not null default '',
  lct_protocolo_cancelamento varchar(255) not null default '',
  lct_xml longtext null,
  lct_situacao tinyint not null default 0,
  lct_last_status_cod int not null default 0,
  lct_last_status varchar(255) not null default '',
  lct_dt_processamento date null,
  lct_hr_processamento varchar(8) not null default '',
  lct_terminal varchar(255) not null default '',
  lct_usuario varchar(255) not null default '',
  lct_justificativa_cancelamento varchar(255) not null default '',
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_dt_emissao date null,
  lct_dest_empresa int not null default 0,
  lct_cod_dest_cliente int not null default 0,
  lct_tipo_emissao tinyint not null default 0,
  lct_email_cliente varchar(255) not null default '',
  lct_impressao_email tinyint not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie),
  key nfcelct_nsu (lct_nsu_kv7)
) engine=InnoDB default charset=latin1;

-- QR-code data of an NFC-e.
create table nfcelct1 (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null,
  lct_nfce_digest_value varchar(255) not null default '',
  lct_nfce_chave_seguranca varchar(255) not null default '',
  lct_nfce_versao decimal(5,2) not null default 3.10,
  lct_nfce_qrcode varchar(1000) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- The contingency entry under which an NFC-e was issued.
create table nfcelct2 (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null,
  lct_contingencia_dt_entrada date null,
  lct_contingencia_hr_entrada varchar(8) not null default '',
  lct_contingencia_justificativa varchar(255) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- Technical responsible and CSRT sent with an NFC-e.
create table nfcelct3 (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null,
  lct_resptec_id int not null default 0,
  lct_csrt_uf varchar(2) not null default '',
  lct_csrt_id int not null default 0,
  lct_nfce_hashcsrt varchar(255) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- One row per NFC-e transmission, whatever SEFAZ answered.
create table nfcelogenvio (
  log_id bigint not null auto_increment,
  log_data_hora datetime not null,
  log_chave varchar(50) not null default '',
  log_codigo_status int not null default 0,
  log_status varchar(240) not null default '',
  log_codigo_mensagem int not null default 0,
  log_mensagem varchar(240) not null default '',
  log_recibo varchar(255) not null default '',
  log_protocolo varchar(255) not null default '',
  primary key (log_id),
  key nfcelogenvio_chave (log_chave)
) engine=InnoDB default charset=latin1;

-- Authorised NFC-e whose XML is to be e-mailed to the customer (sent by a service of its own).
create table nfceenviaremail (
  email_chave_nfce varchar(44) not null,
  email_status tinyint default 0,
  email_msg_erro varchar(250),
  primary key (email_chave_nfce)
) engine=InnoDB default charset=latin1;

-- A site's own NFC-e query addresses of a state, environment and layout version.
create table nfceparuf (
  nfc_uf varchar(2) not null,
  nfc_ambiente int not null,
  nfc_versao decimal(5,2) not null,
  nfc_url_qrcode varchar(500) not null default '',
  nfc_url_web varchar(500) not null default '',
  primary key (nfc_uf, nfc_ambiente, nfc_versao)
) engine=InnoDB default charset=latin1;

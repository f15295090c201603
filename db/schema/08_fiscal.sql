-- Fiscal document support: the technical responsible and the CSRT codes the notes carry.

create table resptecnico (
  rt_id int not null,
  rt_cnpj varchar(18) not null default '',
  rt_contato varchar(60) not null default '',
  rt_email varchar(255) not null default '',
  rt_telefone varchar(20) not null default '',
  rt_situacao int not null default 0,
  primary key (rt_id)
) engine=InnoDB default charset=latin1;

create table csrtuf (
  csrt_uf char(2) not null,
  csrt_id int not null,
  csrt_codigo varchar(255) not null default '',
  csrt_situacao int not null default 0,
  primary key (csrt_uf, csrt_id)
) engine=InnoDB default charset=latin1;

-- NF-e documents of every family (lct_base_oper 0 sale, 1 entry, 2 transfer, 3 complementary),
-- one record per note: access key, SEFAZ answers and the XML ("+++++" and the Base64 of its zlib
-- stream, appended in pieces). The numbering of the sale side skips the numbers found here; the
-- pending check reads a branch's records by situation (-1, 0, 2 and 3 are pending).
create table nfelct (
  lct_fg int not null,
  lct_tipo int not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_base_oper tinyint not null default 0,
  lct_chave_nfe varchar(44) not null default '',
  lct_recibo varchar(255) not null default '',
  lct_protocolo_cancelamento varchar(255) not null default '',
  lct_xml longtext not null default '',
  lct_situacao tinyint not null default 3,
  lct_last_status_cod int not null default 0,
  lct_last_status varchar(255) not null default '',
  lct_dt_processamento date null,
  lct_hr_processamento varchar(20) not null default '',
  lct_terminal varchar(100) not null default '',
  lct_usuario varchar(60) not null default '',
  lct_justificativa_cancelamento varchar(255) not null default '',
  lct_vlr_nota decimal(15,4) not null default 0,
  lct_dt_emissao date null,
  lct_cod_destinatario varchar(20) not null default '',
  lct_presenca_comprador tinyint not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie),
  key nfelct_nota (lct_fg, lct_nota, lct_serie),
  key nfelct_pendente (lct_fg, lct_situacao, lct_base_oper, lct_tipo)
) engine=InnoDB default charset=latin1;

-- Complementary NF-e (notes that complement the taxes of earlier notes), written by the module that
-- issues them and read here: the header, its items and its links to the complemented notes. Notes
-- of operation 0 are keyed by their recipient too (kind 1 supplier, any other a customer).
create table nfecompl1 (
  nfe_fg int not null,
  nfe_oper tinyint not null,
  nfe_nota int not null,
  nfe_serie varchar(10) not null default '--',
  nfe_tipo_cli_forn tinyint not null default 1,
  nfe_cod_cli_forn int not null default 0,
  nfe_hr_emissao varchar(8) not null default '',
  nfe_dt_emissao date null,
  nfe_dt_entrada date null,
  nfe_chave varchar(44) not null default '',
  nfe_vlr_total decimal(15,4) not null default 0,
  nfe_status tinyint not null default 0,
  nfe_duplicata varchar(20) not null default '',
  nfe_nsu_kv7 decimal(24,0) null,
  primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, nfe_cod_cli_forn),
  key nfecompl1_nsu (nfe_nsu_kv7)
) engine=InnoDB default charset=latin1;

create table nfecompl2 (
  nfe_fg int not null,
  nfe_oper tinyint not null,
  nfe_nota int not null,
  nfe_serie varchar(10) not null default '--',
  nfe_tipo_cli_forn tinyint not null default 1,
  nfe_cod_cli_forn int not null default 0,
  nfe_seq int not null,
  nfe_codigo int not null default 0,
  nfe_qtde int not null default 0,
  nfe_cfop int not null default 0,
  nfe_origem_merc tinyint not null default 0,
  nfe_cst tinyint null,
  nfe_vlr_icms decimal(15,4) not null default 0,
  nfe_base_icms decimal(15,4) not null default 0,
  nfe_aliq_icms decimal(15,4) not null default 0,
  nfe_creditar_icms tinyint not null default 0,
  nfe_vlr_st decimal(15,4) not null default 0,
  nfe_base_st decimal(15,4) not null default 0,
  nfe_aliq_st decimal(15,4) not null default 0,
  nfe_ipi decimal(15,4) not null default 0,
  nfe_vlr_adicional decimal(15,4) not null default 0,
  nfe_cst_pis tinyint not null default 0,
  nfe_vlr_pis decimal(15,4) not null default 0,
  nfe_base_pis decimal(15,4) not null default 0,
  nfe_aliq_pis decimal(15,4) not null default 0,
  nfe_cst_cofins tinyint not null default 0,
  nfe_vlr_cofins decimal(15,4) not null default 0,
  nfe_base_cofins decimal(15,4) not null default 0,
  nfe_aliq_cofins decimal(15,4) not null default 0,
  primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, nfe_cod_cli_forn, nfe_seq)
) engine=InnoDB default charset=latin1;

create table nfecompllig (
  nfe_fg int not null,
  nfe_oper tinyint not null,
  nfe_nota int not null,
  nfe_serie varchar(10) not null default '--',
  nfe_tipo_cli_forn tinyint not null default 1,
  nfe_cod_cli_forn int not null default 0,
  nfe_fg_origin int not null,
  nfe_tipo_origin int not null,
  nfe_nota_origin int not null,
  nfe_serie_origin varchar(10) not null default '',
  nfe_cod_forn_origin int not null default 0,
  nfe_base_oper_origin int not null default 0,
  primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, nfe_cod_cli_forn, nfe_fg_origin,
               nfe_base_oper_origin, nfe_tipo_origin, nfe_nota_origin, nfe_serie_origin, nfe_cod_forn_origin)
) engine=InnoDB default charset=latin1;

-- The NSU given to each note of a branch in "SC"; the restart counter starts again at 1 after
-- 9999999999. Under the series-in-key setting the note's series is recorded too.
create table nsuseq (
  nsu_fg int not null,
  nsu_sequencia bigint not null,
  nsu_seq_reinicio int not null default 1,
  nsu_base_oper tinyint not null default 0,
  nsu_tipo_nota int not null default 0,
  nsu_num_nota int not null default 0,
  nsu_serie varchar(3) not null default '',
  nsu_cod_forn int not null default 0,
  nsu_dt_emissao date null,
  nsu_hora_emissao varchar(8) not null default '',
  nsu_obs varchar(255) not null default '',
  primary key (nsu_fg, nsu_sequencia, nsu_seq_reinicio)
) engine=InnoDB default charset=latin1;

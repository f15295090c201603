-- Notes issued for the billing keys of agreement closings, and the pending links of a billing key to
-- the note that will be issued for it.
create table carkeynf (
  key_fg int not null,
  key_id varchar(18) not null,
  key_nf_fg int not null,
  key_nf_nota int not null,
  key_nf_tipo int not null,
  key_nf_serie varchar(3) not null default '--',
  primary key (key_fg, key_id, key_nf_fg, key_nf_nota, key_nf_tipo, key_nf_serie),
  key carkeynf_nota (key_nf_fg, key_nf_nota, key_nf_tipo, key_nf_serie)
) engine=InnoDB default charset=latin1;

create table carkeynfvinc (
  key_fg int not null,
  key_id varchar(18) not null,
  key_vinculo int not null,
  key_nf_fg int not null default 0,
  key_nf_nota bigint not null default 0,
  key_nf_tipo int not null default 0,
  key_nf_serie varchar(3) not null default '',
  key_status int not null default 0,
  primary key (key_fg, key_id, key_vinculo)
) engine=InnoDB default charset=latin1;
